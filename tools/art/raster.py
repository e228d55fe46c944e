"""A small anti-aliased rasteriser for flat icons: shapes are signed distance functions, painted at twice
the output size and averaged down 2 x 2, so edges stay smooth at any size the game draws them at.

Coordinates are in output pixels (x right, y down); the canvas works at 2x internally. Colours are
(r, g, b) or (r, g, b, a) with components 0 to 1.
"""

import math
import struct
import zlib
from array import array

SUPER = 2  # samples per output pixel along each axis


def hex_colour(text, alpha=1.0):
    text = text.lstrip("#")
    return (int(text[0:2], 16) / 255.0, int(text[2:4], 16) / 255.0, int(text[4:6], 16) / 255.0, alpha)


# ---------------------------------------------------------------------------------------------- shapes
# Each shape is (distance(x, y) in output pixels, bounding box (x0, y0, x1, y1) in output pixels).


def circle(cx, cy, r):
    return (lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r))


def ring(cx, cy, r, width):
    half = width / 2.0
    return (lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - half,
            (cx - r - half, cy - r - half, cx + r + half, cy + r + half))


def rounded_rect(x0, y0, x1, y1, radius):
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    hx, hy = (x1 - x0) / 2.0, (y1 - y0) / 2.0
    radius = min(radius, hx, hy)

    def d(x, y):
        qx = abs(x - cx) - hx + radius
        qy = abs(y - cy) - hy + radius
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius

    return (d, (x0, y0, x1, y1))


def _segment_distance(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def stroke(points, width):
    """A polyline of the given width with round joints and ends."""
    half = width / 2.0
    segments = list(zip(points, points[1:])) or [(points[0], points[0])]

    def d(x, y):
        return min(_segment_distance(x, y, a[0], a[1], b[0], b[1]) for a, b in segments) - half

    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return (d, (min(xs) - half, min(ys) - half, max(xs) + half, max(ys) + half))


def arc_points(cx, cy, r, start_degrees, end_degrees, steps=48):
    """Points along an arc; angles clockwise from straight up."""
    out = []
    for i in range(steps + 1):
        a = math.radians(start_degrees + (end_degrees - start_degrees) * i / steps)
        out.append((cx + r * math.sin(a), cy - r * math.cos(a)))
    return out


def polygon(points):
    """A filled polygon (any winding, even-odd inside test)."""
    n = len(points)

    def d(x, y):
        inside = False
        best = float("inf")
        j = n - 1
        for i in range(n):
            xi, yi = points[i]
            xj, yj = points[j]
            best = min(best, _segment_distance(x, y, xi, yi, xj, yj))
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                inside = not inside
            j = i
        return -best if inside else best

    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return (d, (min(xs), min(ys), max(xs), max(ys)))


def grown(shape, by):
    """The shape made `by` pixels fatter all round (an outline under it)."""
    d, (x0, y0, x1, y1) = shape
    return (lambda x, y: d(x, y) - by, (x0 - by, y0 - by, x1 + by, y1 + by))


def union(*shapes):
    def d(x, y):
        return min(s[0](x, y) for s in shapes)

    x0 = min(s[1][0] for s in shapes)
    y0 = min(s[1][1] for s in shapes)
    x1 = max(s[1][2] for s in shapes)
    y1 = max(s[1][3] for s in shapes)
    return (d, (x0, y0, x1, y1))


def cut(shape, hole):
    """The shape with another taken out of it."""
    d, box = shape
    return (lambda x, y: max(d(x, y), -hole[0](x, y)), box)


def clipped(shape, clip):
    """The part of the shape inside another."""
    d, box = shape
    return (lambda x, y: max(d(x, y), clip[0](x, y)), box)


# ---------------------------------------------------------------------------------------------- canvas


class Canvas:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.w2 = width * SUPER
        self.h2 = height * SUPER
        self.px = array("f", [0.0]) * (self.w2 * self.h2 * 4)  # premultiplied rgba at 2x

    def paint(self, shape, colour):
        d, (x0, y0, x1, y1) = shape
        r, g, b = colour[0], colour[1], colour[2]
        a = colour[3] if len(colour) > 3 else 1.0
        s = float(SUPER)
        ix0 = max(0, int(math.floor(x0 * s)) - 2)
        iy0 = max(0, int(math.floor(y0 * s)) - 2)
        ix1 = min(self.w2, int(math.ceil(x1 * s)) + 2)
        iy1 = min(self.h2, int(math.ceil(y1 * s)) + 2)
        px = self.px
        for iy in range(iy0, iy1):
            y = (iy + 0.5) / s
            row = (iy * self.w2) * 4
            for ix in range(ix0, ix1):
                # Coverage from the distance in sample units: a one-sample soft edge.
                cover = 0.5 - d((ix + 0.5) / s, y) * s
                if cover <= 0.0:
                    continue
                sa = a * (1.0 if cover >= 1.0 else cover)
                k = row + ix * 4
                keep = 1.0 - sa
                px[k] = r * sa + px[k] * keep
                px[k + 1] = g * sa + px[k + 1] * keep
                px[k + 2] = b * sa + px[k + 2] * keep
                px[k + 3] = sa + px[k + 3] * keep

    def pixels(self):
        """The picture at its output size: straight-alpha RGBA bytes, top row first. Fully clear pixels
        take the colour of their neighbours, so filtering at the game's sizes never darkens an edge."""
        w, h = self.width, self.height
        out = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]
        px = self.px
        n = float(SUPER * SUPER)
        for y in range(h):
            for x in range(w):
                acc = [0.0, 0.0, 0.0, 0.0]
                for sy in range(SUPER):
                    base = ((y * SUPER + sy) * self.w2 + x * SUPER) * 4
                    for sx in range(SUPER):
                        k = base + sx * 4
                        acc[0] += px[k]
                        acc[1] += px[k + 1]
                        acc[2] += px[k + 2]
                        acc[3] += px[k + 3]
                out[y * w + x] = [c / n for c in acc]
        rgba = bytearray(w * h * 4)
        known = [False] * (w * h)
        for i, (r, g, b, a) in enumerate(out):
            if a > 1e-6:
                rgba[i * 4] = _byte(r / a)
                rgba[i * 4 + 1] = _byte(g / a)
                rgba[i * 4 + 2] = _byte(b / a)
                rgba[i * 4 + 3] = _byte(a)
                known[i] = True
        _bleed(rgba, known, w, h, passes=4)
        return bytes(rgba)


def _byte(v):
    return max(0, min(255, int(round(v * 255.0))))


def _bleed(rgba, known, w, h, passes):
    for _ in range(passes):
        added = []
        for y in range(h):
            for x in range(w):
                i = y * w + x
                if known[i]:
                    continue
                acc = [0, 0, 0]
                count = 0
                for dy in (-1, 0, 1):
                    for dx in (-1, 0, 1):
                        xx, yy = x + dx, y + dy
                        if 0 <= xx < w and 0 <= yy < h and known[yy * w + xx]:
                            j = (yy * w + xx) * 4
                            acc[0] += rgba[j]
                            acc[1] += rgba[j + 1]
                            acc[2] += rgba[j + 2]
                            count += 1
                if count:
                    added.append((i, [c // count for c in acc]))
        if not added:
            return
        for i, (r, g, b) in added:
            rgba[i * 4:i * 4 + 3] = bytes((r, g, b))
            known[i] = True


def write_png(path, width, height, rgba):
    """An 8-bit RGBA PNG, each row filtered by its left neighbour (small files for flat pictures)."""
    stride = width * 4
    raw = bytearray()
    for y in range(height):
        row = rgba[y * stride:(y + 1) * stride]
        raw.append(1)  # Sub filter
        prev = bytearray(4)
        for x in range(0, stride, 4):
            px = row[x:x + 4]
            raw.extend(((px[0] - prev[0]) & 255, (px[1] - prev[1]) & 255, (px[2] - prev[2]) & 255,
                        (px[3] - prev[3]) & 255))
            prev = px

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))
