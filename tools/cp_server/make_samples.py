#!/usr/bin/env python3
"""Makes the sample cross-promotion feeds and their pictures: an icon feed and a pop-up feed naming
several of the maker's apps (the game's own identifier among them, so that the game's own-app filter has
work), each app with a 128 x 128 icon and a 960 x 540 pop-up picture, drawn here as PNG files.

    make_samples.py OUT_DIR https://127.0.0.1:8443 [--own-id com.quayside.harbour]

writes OUT_DIR/cp/xmls/googleiconadcp.xml, OUT_DIR/cp/xmls/googlepopupadcp.xml and OUT_DIR/cp/images/.
Only the Python standard library is used."""

import argparse
import os
import struct
import zlib

OWN_ID = "com.quayside.harbour"

# (store identifier, title on the picture, hull colour, accent colour)
APPS = [
    ("com.quayside.tugboat", "TUGBOAT RUSH", (200, 60, 40), (250, 200, 40)),
    ("com.quayside.lighthouse", "LIGHTHOUSE KEEPER", (40, 70, 140), (240, 240, 240)),
    ("com.quayside.ferry", "FERRY TALES", (30, 120, 90), (250, 140, 30)),
    ("com.quayside.canal", "CANAL CRUISE", (120, 50, 130), (90, 200, 230)),
]

# A 5 x 7 capital font for the titles: each glyph is seven rows of five bits.
FONT = {
    "A": "01110 10001 10001 11111 10001 10001 10001", "B": "11110 10001 10001 11110 10001 10001 11110",
    "C": "01111 10000 10000 10000 10000 10000 01111", "D": "11110 10001 10001 10001 10001 10001 11110",
    "E": "11111 10000 10000 11110 10000 10000 11111", "F": "11111 10000 10000 11110 10000 10000 10000",
    "G": "01111 10000 10000 10111 10001 10001 01111", "H": "10001 10001 10001 11111 10001 10001 10001",
    "I": "11111 00100 00100 00100 00100 00100 11111", "J": "00111 00010 00010 00010 00010 10010 01100",
    "K": "10001 10010 10100 11000 10100 10010 10001", "L": "10000 10000 10000 10000 10000 10000 11111",
    "M": "10001 11011 10101 10101 10001 10001 10001", "N": "10001 11001 10101 10011 10001 10001 10001",
    "O": "01110 10001 10001 10001 10001 10001 01110", "P": "11110 10001 10001 11110 10000 10000 10000",
    "Q": "01110 10001 10001 10001 10101 10010 01101", "R": "11110 10001 10001 11110 10100 10010 10001",
    "S": "01111 10000 10000 01110 00001 00001 11110", "T": "11111 00100 00100 00100 00100 00100 00100",
    "U": "10001 10001 10001 10001 10001 10001 01110", "V": "10001 10001 10001 10001 10001 01010 00100",
    "W": "10001 10001 10001 10101 10101 10101 01010", "X": "10001 10001 01010 00100 01010 10001 10001",
    "Y": "10001 10001 01010 00100 00100 00100 00100", "Z": "11111 00001 00010 00100 01000 10000 11111",
    " ": "00000 00000 00000 00000 00000 00000 00000",
}


class Canvas:
    def __init__(self, width, height, colour):
        self.width = width
        self.height = height
        self.rows = [bytearray(bytes(colour) * width) for _ in range(height)]

    def span(self, y, x0, x1, colour):
        if 0 <= y < self.height:
            x0 = max(0, int(x0))
            x1 = min(self.width, int(x1))
            if x1 > x0:
                self.rows[y][x0 * 3:x1 * 3] = bytes(colour) * (x1 - x0)

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(max(0, int(y0)), min(self.height, int(y1))):
            self.span(y, x0, x1, colour)

    def disc(self, cx, cy, r, colour):
        for y in range(int(cy - r), int(cy + r) + 1):
            dy = y - cy
            if dy * dy <= r * r:
                dx = (r * r - dy * dy) ** 0.5
                self.span(y, cx - dx, cx + dx, colour)

    def text(self, x, y, message, scale, colour):
        for ch in message:
            rows = FONT.get(ch, FONT[" "]).split()
            for ry, bits in enumerate(rows):
                for rx, bit in enumerate(bits):
                    if bit == "1":
                        self.rect(x + rx * scale, y + ry * scale, x + (rx + 1) * scale, y + (ry + 1) * scale,
                                  colour)
            x += 6 * scale

    def png(self):
        raw = b"".join(b"\0" + bytes(row) for row in self.rows)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 6)) +
                chunk(b"IEND", b""))


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def draw_ship(c, cx, waterline, length, hull, accent):
    """A side view: hull tapering to the bow, a white cabin block and a funnel in the accent colour."""
    depth = length // 6
    for i in range(depth):
        inset = i * 0.6
        c.span(waterline - depth + i, cx - length / 2 + inset, cx + length / 2 - inset * 0.3, hull)
    c.rect(cx - length / 2, waterline - depth - 4, cx + length / 2, waterline - depth, (245, 245, 245))
    cab_w = length * 0.35
    c.rect(cx - cab_w / 2, waterline - depth - length * 0.18, cx + cab_w / 2, waterline - depth - 4,
           (250, 250, 250))
    for k in range(4):
        wx = cx - cab_w / 2 + cab_w * (0.12 + 0.22 * k)
        c.rect(wx, waterline - depth - length * 0.14, wx + cab_w * 0.12, waterline - depth - length * 0.09,
               (30, 40, 60))
    c.rect(cx + cab_w * 0.15, waterline - depth - length * 0.30, cx + cab_w * 0.35,
           waterline - depth - length * 0.18, accent)


def picture(width, height, title, hull, accent, with_title):
    sky_top, sky_low = (40, 110, 200), (200, 230, 250)
    sea_top, sea_low = (20, 120, 150), (10, 60, 100)
    c = Canvas(width, height, sky_low)
    horizon = int(height * 0.62)
    for y in range(horizon):
        c.span(y, 0, width, mix(sky_top, sky_low, y / horizon))
    c.disc(width * 0.86, height * 0.4, height * 0.08, (255, 225, 120))
    for y in range(horizon, height):
        t = (y - horizon) / max(1, height - horizon)
        c.span(y, 0, width, mix(sea_top, sea_low, t))
        if y % 9 == 0:
            for x0 in range((y * 37) % 80, width, 160):
                c.span(y, x0, x0 + 40, (170, 220, 235))
    draw_ship(c, width * 0.45, horizon + height // 20, int(width * 0.55), hull, accent)
    if with_title:
        scale = max(2, width // (len(title) * 6 + 8))
        scale = min(scale, height // 14)
        tw = len(title) * 6 * scale
        c.rect((width - tw) / 2 - scale * 2, height * 0.06, (width + tw) / 2 + scale,
               height * 0.06 + 10 * scale, (20, 30, 55))
        c.text((width - tw) / 2, height * 0.06 + 1.5 * scale, title, scale, (255, 255, 255))
    return c.png()


def feed(base, entries, kind):
    lines = ['<?xml version="1.0" encoding="utf-8"?>', "<crosspromotion>", "  <ads>"]
    for app_id, _, _, _ in entries:
        lines += [
            "    <ad>",
            f"      <adpackagename>{app_id}</adpackagename>",
            f"      <adstorelink>market://details?id={app_id}</adstorelink>",
            f"      <adimagelink>{base}/cp/images/{kind}-{app_id}.png</adimagelink>",
            "    </ad>",
        ]
    lines += ["  </ads>", "</crosspromotion>", ""]
    return "\n".join(lines)


def build(out_dir, base, own_id=OWN_ID):
    """Writes the feeds and pictures under out_dir for a server at `base` (https://host:port)."""
    os.makedirs(os.path.join(out_dir, "cp", "xmls"), exist_ok=True)
    os.makedirs(os.path.join(out_dir, "cp", "images"), exist_ok=True)
    own = (own_id, "QUAYSIDE", (60, 60, 70), (250, 120, 40))
    apps = [own] + APPS
    for app_id, title, hull, accent in apps:
        with open(os.path.join(out_dir, "cp", "images", f"icon-{app_id}.png"), "wb") as f:
            f.write(picture(128, 128, title, hull, accent, False))
        with open(os.path.join(out_dir, "cp", "images", f"popup-{app_id}.png"), "wb") as f:
            f.write(picture(960, 540, title, hull, accent, True))
    # The game's own entry comes first in both feeds: the game never shows it.
    with open(os.path.join(out_dir, "cp", "xmls", "googleiconadcp.xml"), "w") as f:
        f.write(feed(base, apps, "icon"))
    with open(os.path.join(out_dir, "cp", "xmls", "googlepopupadcp.xml"), "w") as f:
        f.write(feed(base, apps, "popup"))
    return [a[0] for a in apps]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("out_dir")
    parser.add_argument("base", help="https://HOST:PORT the feeds' picture links point at")
    parser.add_argument("--own-id", default=OWN_ID, help="the game's own store identifier")
    args = parser.parse_args()
    build(args.out_dir, args.base.rstrip("/"), args.own_id)


if __name__ == "__main__":
    main()
