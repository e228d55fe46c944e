#!/usr/bin/env python3
"""Draws every sprite the scenes name into assets/textures/<name>.png: flat icons of one or two colours
with a darker edge, painted at twice their size and averaged down (raster.py).

    tools/art/draw_sprites.py [--out DIR] [NAME...]

Without names it draws them all. The pictures are the same bytes on every run with the same zlib.
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from raster import (Canvas, arc_points, circle, cut, grown, hex_colour, polygon, ring, rounded_rect, stroke,
                    union, write_png, clipped)

GOLD = hex_colour("f6b92b")
GOLD_DARK = hex_colour("b97a10")
GOLD_LIGHT = hex_colour("ffdc6a")
GREY = hex_colour("9aa3ad")
GREY_DARK = hex_colour("4b535c")
GREEN = hex_colour("2fbf5a")
GREEN_DARK = hex_colour("167a36")
WHITE = hex_colour("ffffff")
INK = hex_colour("14202e")
RED = hex_colour("e8493a")
NAVY = hex_colour("12264a")
TEAL = hex_colour("1f8fa6")
SKY = hex_colour("7fd0e8")
WOOD = hex_colour("b87434")
WOOD_DARK = hex_colour("6b3c14")


def coin_face(c, cx, cy, r):
    c.paint(circle(cx, cy, r), GOLD_DARK)
    c.paint(circle(cx, cy, r * 0.88), GOLD)
    c.paint(ring(cx, cy, r * 0.66, r * 0.08), GOLD_DARK)
    # An anchor stamped in the middle.
    s = r * 0.36
    c.paint(stroke([(cx, cy - s * 0.75), (cx, cy + s * 0.8)], s * 0.26), GOLD_DARK)
    c.paint(stroke([(cx - s * 0.45, cy - s * 0.35), (cx + s * 0.45, cy - s * 0.35)], s * 0.22), GOLD_DARK)
    c.paint(stroke(arc_points(cx, cy + s * 0.15, s * 0.7, 100, 260, 24), s * 0.24), GOLD_DARK)
    c.paint(ring(cx, cy - s * 0.95, s * 0.2, s * 0.16), GOLD_DARK)
    # A highlight along the upper left.
    c.paint(stroke(arc_points(cx, cy, r * 0.78, 290, 340, 16), r * 0.06), GOLD_LIGHT)


def draw_coin(size=256):
    c = Canvas(size, size)
    coin_face(c, size / 2, size / 2, size * 0.46)
    return c


def draw_coins(size=256):
    c = Canvas(size, size)
    r = size * 0.3
    for i, (dx, dy) in enumerate([(-0.16, 0.14), (0.16, 0.1), (0.0, -0.12)]):
        cx, cy = size / 2 + dx * size, size / 2 + dy * size
        c.paint(circle(cx, cy + r * 0.14, r), GOLD_DARK)  # the coin's edge below its face
        coin_face(c, cx, cy, r)
    return c


def draw_lock(size=256):
    c = Canvas(size, size)
    cx = size / 2
    body = rounded_rect(size * 0.2, size * 0.44, size * 0.8, size * 0.92, size * 0.08)
    shackle = stroke(arc_points(cx, size * 0.42, size * 0.2, -90, 90, 32) , size * 0.1)
    shackle_legs = union(stroke([(cx - size * 0.2, size * 0.42), (cx - size * 0.2, size * 0.5)], size * 0.1),
                         stroke([(cx + size * 0.2, size * 0.42), (cx + size * 0.2, size * 0.5)], size * 0.1))
    c.paint(grown(union(shackle, shackle_legs), size * 0.025), GREY_DARK)
    c.paint(union(shackle, shackle_legs), GREY)
    c.paint(grown(body, size * 0.025), GREY_DARK)
    c.paint(body, GREY)
    c.paint(rounded_rect(size * 0.26, size * 0.5, size * 0.74, size * 0.56, size * 0.03), hex_colour("c3cad2"))
    c.paint(circle(cx, size * 0.66, size * 0.06), GREY_DARK)
    c.paint(stroke([(cx, size * 0.68), (cx, size * 0.8)], size * 0.06), GREY_DARK)
    return c


def draw_tick(size=256):
    c = Canvas(size, size)
    cx = cy = size / 2
    c.paint(circle(cx, cy, size * 0.46), GREEN_DARK)
    c.paint(circle(cx, cy, size * 0.42), GREEN)
    c.paint(stroke([(size * 0.28, size * 0.52), (size * 0.44, size * 0.68), (size * 0.73, size * 0.36)], size * 0.11),
            WHITE)
    return c


def draw_star(size=256):
    """A five-pointed star, white with a grey edge: the scene tints it (gold earned, dim not)."""
    c = Canvas(size, size)
    cx, cy = size / 2, size * 0.53
    points = []
    for i in range(10):
        r = size * (0.46 if i % 2 == 0 else 0.19)
        a = math.radians(-90 + 36 * i)
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    star = polygon(points)
    c.paint(grown(star, size * 0.03), hex_colour("6a6a6a"))
    c.paint(star, WHITE)
    return c


def draw_hand(size=256):
    """A pointing hand, the tutorial's: the index finger up, the others curled."""
    c = Canvas(size, size)
    s = size / 256.0
    finger = stroke([(118 * s, 40 * s), (118 * s, 130 * s)], 34 * s)
    palm = rounded_rect(84 * s, 112 * s, 196 * s, 222 * s, 34 * s)
    knuckles = union(stroke([(150 * s, 116 * s), (150 * s, 140 * s)], 30 * s),
                     stroke([(178 * s, 124 * s), (178 * s, 146 * s)], 28 * s))
    thumb = stroke([(92 * s, 168 * s), (64 * s, 140 * s), (56 * s, 122 * s)], 30 * s)
    cuff = rounded_rect(96 * s, 210 * s, 192 * s, 246 * s, 8 * s)
    hand = union(finger, palm, knuckles, thumb)
    c.paint(grown(union(hand, cuff), 7 * s), INK)
    c.paint(hand, WHITE)
    c.paint(cuff, hex_colour("3b8fd9"))
    c.paint(stroke([(150 * s, 150 * s), (150 * s, 160 * s)], 4 * s), hex_colour("c9d3de"))
    c.paint(stroke([(178 * s, 156 * s), (178 * s, 166 * s)], 4 * s), hex_colour("c9d3de"))
    return c


def draw_steering(size=512):
    """A ship's wheel with eight handles; the top handle is marked so a turn reads at a glance."""
    c = Canvas(size, size)
    cx = cy = size / 2
    rim_r = size * 0.31
    spokes = []
    for i in range(8):
        a = math.radians(i * 45)
        inner = (cx + math.sin(a) * size * 0.08, cy - math.cos(a) * size * 0.08)
        outer = (cx + math.sin(a) * size * 0.43, cy - math.cos(a) * size * 0.43)
        spokes.append((stroke([inner, outer], size * 0.045), outer))
    handles = [circle(o[0], o[1], size * 0.04) for _, o in spokes]
    wheel = union(ring(cx, cy, rim_r, size * 0.07), *[s for s, _ in spokes], *handles, circle(cx, cy, size * 0.11))
    c.paint(grown(wheel, size * 0.012), WOOD_DARK)
    c.paint(wheel, WOOD)
    c.paint(ring(cx, cy, rim_r, size * 0.018), hex_colour("d9995a"))
    c.paint(circle(cx, cy, size * 0.085), GOLD_DARK)
    c.paint(circle(cx, cy, size * 0.065), GOLD)
    top = spokes[0][1]
    c.paint(circle(top[0], top[1], size * 0.045), RED)
    return c


def draw_compass(size=256):
    c = Canvas(size, size)
    cx = cy = size / 2
    c.paint(circle(cx, cy, size * 0.47), hex_colour("1b2d4f", 0.9))
    c.paint(ring(cx, cy, size * 0.44, size * 0.03), WHITE)
    for i in range(16):
        a = math.radians(i * 22.5)
        long = i % 4 == 0
        r0 = size * (0.34 if long else 0.38)
        c.paint(stroke([(cx + math.sin(a) * r0, cy - math.cos(a) * r0),
                        (cx + math.sin(a) * size * 0.41, cy - math.cos(a) * size * 0.41)],
                       size * (0.025 if long else 0.012)), WHITE)
    w = size * 0.09
    c.paint(polygon([(cx, cy - size * 0.33), (cx + w, cy), (cx - w, cy)]), RED)
    c.paint(polygon([(cx, cy + size * 0.33), (cx + w, cy), (cx - w, cy)]), hex_colour("e6ebf0"))
    c.paint(circle(cx, cy, size * 0.035), INK)
    return c


def draw_logo(width=1040, height=440):
    """The plaque behind the game's name: a sunny harbour mouth, the name itself drawn over it as text."""
    c = Canvas(width, height)
    plaque = rounded_rect(12, 12, width - 12, height - 12, 64)
    c.paint(grown(plaque, 10), hex_colour("0b1a33"))
    c.paint(plaque, NAVY)
    sky = clipped(rounded_rect(28, 28, width - 28, height - 28, 50), plaque)
    c.paint(sky, hex_colour("1d4f8a"))
    c.paint(clipped(circle(width * 0.78, height * 0.36, 70), sky), hex_colour("ffcf5a"))
    # Waves across the bottom, three bands of blue.
    for k, colour in enumerate(["2a8fb8", "1f7aa3", "165f86"]):
        top = height * (0.66 + 0.08 * k)
        points = [(28, height)]
        for i in range(0, 41):
            x = 28 + (width - 56) * i / 40.0
            points.append((x, top + 10 * math.sin(i * 0.9 + k * 1.7)))
        points.append((width - 28, height))
        c.paint(clipped(polygon(points), sky), hex_colour(colour))
    c.paint(cut(grown(plaque, 4), plaque), GOLD)
    return c


def draw_minimap(size=512):
    """The minimap's disc and frame: light, so the image's colour tints the water."""
    c = Canvas(size, size)
    cx = cy = size / 2
    c.paint(circle(cx, cy, size * 0.47), hex_colour("ffffff", 0.92))
    c.paint(ring(cx, cy, size * 0.475, size * 0.04), hex_colour("dfe6ee"))
    c.paint(ring(cx, cy, size * 0.455, size * 0.008), hex_colour("6f7f92"))
    for i in range(4):
        a = math.radians(i * 90)
        c.paint(stroke([(cx + math.sin(a) * size * 0.43, cy - math.cos(a) * size * 0.43),
                        (cx + math.sin(a) * size * 0.495, cy - math.cos(a) * size * 0.495)], size * 0.018),
                hex_colour("6f7f92"))
    return c


def draw_cockpit(width=640, height=360):
    """The bridge seen from the helm: window posts at the sides and top, the console along the bottom with
    two dial faces (their needles are the HUD's, live) and a screen between them; the middle stays clear. Drawn over the whole window and magnified to it: half the reference
    size keeps its edges clean at 1280 x 720 and costs the texture a quarter of the memory (this picture is
    the largest the game shows). Measures are at the 1280 x 720 reference, scaled by `k`."""
    c = Canvas(width, height)
    k = width / 1280.0
    frame = hex_colour("26313d")
    frame_light = hex_colour("3a4858")
    # Window frame: top beam and the posts, slightly raked.
    c.paint(polygon([(0, 0), (width, 0), (width, 34 * k), (0, 34 * k)]), frame)
    c.paint(polygon([(0, 0), (70 * k, 0), (40 * k, height), (0, height)]), frame)
    c.paint(polygon([(width, 0), (width - 70 * k, 0), (width - 40 * k, height), (width, height)]), frame)
    for x in (width * 0.33, width * 0.67):
        c.paint(polygon([(x - 10 * k, 30 * k), (x + 10 * k, 30 * k), (x + 16 * k, height * 0.72),
                         (x - 16 * k, height * 0.72)]), frame)
    c.paint(polygon([(0, 30 * k), (width, 30 * k), (width, 40 * k), (0, 40 * k)]), frame_light)
    # The console.
    console = polygon([(0, height * 0.78), (width * 0.2, height * 0.72), (width * 0.8, height * 0.72),
                       (width, height * 0.78), (width, height), (0, height)])
    c.paint(console, hex_colour("2f3b49"))
    c.paint(polygon([(width * 0.2, height * 0.72), (width * 0.8, height * 0.72), (width * 0.8, height * 0.735),
                     (width * 0.2, height * 0.735)]), frame_light)
    for dx in (-0.16, 0.16):
        x, y = width * (0.5 + dx), height * 0.87
        c.paint(circle(x, y, 52 * k), hex_colour("121a22"))
        c.paint(ring(x, y, 50 * k, 6 * k), hex_colour("8fa0b2"))
        for i in range(9):
            a = math.radians(-120 + i * 30)
            c.paint(stroke([(x + math.sin(a) * 36 * k, y - math.cos(a) * 36 * k),
                            (x + math.sin(a) * 44 * k, y - math.cos(a) * 44 * k)], 3 * k), WHITE)
    c.paint(rounded_rect(width * 0.44, height * 0.8, width * 0.56, height * 0.94, 10 * k), hex_colour("0f2a1f"))
    c.paint(rounded_rect(width * 0.455, height * 0.815, width * 0.545, height * 0.925, 6 * k), hex_colour("1f7a4a"))
    return c


def draw_hitedge(width=320, height=180):
    """A red glow along the window's edges, clear in the middle: the flash of a hit. Drawn small and
    magnified to the window, which only softens it further."""
    c = Canvas(width, height)
    k = width / 1280.0
    red = hex_colour("ff2a1a")
    whole = rounded_rect(-10, -10, width + 10, height + 10, 0)
    # Layers of a thin veil, each reaching a little further in: dense at the edge, gone by ~120 px.
    layers = 14
    for i in range(layers):
        inset = (120.0 * k) * (i + 1) / layers
        hole = rounded_rect(inset, inset, width - inset, height - inset, 80 * k)
        c.paint(cut(whole, hole), (red[0], red[1], red[2], 0.16))
    return c


def shadowed(c, shape, size):
    """A white glyph with a soft dark shadow below it, to sit on a coloured button."""
    d, (x0, y0, x1, y1) = shape
    off = size * 0.02
    c.paint((lambda x, y: d(x, y - off) - size * 0.01, (x0, y0 + off, x1, y1 + off + size * 0.02)),
            hex_colour("000814", 0.3))
    c.paint(shape, WHITE)


def draw_arrow(size=256):
    """A chevron pointing right; turned in the scene for the left one."""
    c = Canvas(size, size)
    s = size / 256.0
    shadowed(c, stroke([(92 * s, 56 * s), (164 * s, 128 * s), (92 * s, 200 * s)], 38 * s), size)
    return c


def draw_pause(size=256):
    c = Canvas(size, size)
    s = size / 256.0
    shadowed(c, union(rounded_rect(70 * s, 56 * s, 112 * s, 200 * s, 12 * s),
                      rounded_rect(144 * s, 56 * s, 186 * s, 200 * s, 12 * s)), size)
    return c


def draw_horn(size=256):
    """A ship's air horn: a long trumpet flaring from its valve on the left to a wide open bell on the
    right, standing on its bracket. No sound waves and no box behind a cone: it must not read as a
    loudspeaker."""
    c = Canvas(size, size)
    s = size / 256.0
    top, bottom = [], []
    for i in range(25):
        t = i / 24.0
        x = 58 + 150 * t
        h = 9 + 43 * t ** 2.6  # a narrow tube that flares into the bell
        top.append((x * s, (112 - h) * s))
        bottom.append((x * s, (112 + h) * s))
    trumpet = polygon(top + list(reversed(bottom)))
    mouth = [(208 * s + 16 * s * math.cos(math.radians(a)), 112 * s + 52 * s * math.sin(math.radians(a)))
             for a in range(0, 360, 10)]
    bell = union(trumpet, polygon(mouth))
    # The opening of the bell, seen a little from the side: the button's colour shows through.
    opening = [(210 * s + 8 * s * math.cos(math.radians(a)), 112 * s + 40 * s * math.sin(math.radians(a)))
               for a in range(0, 360, 10)]
    valve = rounded_rect(26 * s, 90 * s, 62 * s, 134 * s, 8 * s)
    bracket = union(rounded_rect(104 * s, 112 * s, 124 * s, 196 * s, 4 * s),
                    rounded_rect(74 * s, 190 * s, 154 * s, 208 * s, 6 * s))
    shadowed(c, union(cut(bell, polygon(opening)), valve, bracket), size)
    return c


def draw_headlight(size=256):
    """A lamp throwing its beam to the right."""
    c = Canvas(size, size)
    s = size / 256.0
    lamp = cut(circle(104 * s, 128 * s, 64 * s), rounded_rect(104 * s, 40 * s, 200 * s, 216 * s, 0))
    lens = rounded_rect(96 * s, 64 * s, 118 * s, 192 * s, 10 * s)
    beams = union(*[stroke([(140 * s, y * s), (220 * s, (y + (y - 128) * 0.35) * s)], 16 * s)
                    for y in (76, 128, 180)])
    shadowed(c, union(lamp, lens, beams), size)
    return c


def arrowhead(s, tip_x, back_x, half, cy):
    """A bold arrowhead pointing right: a long point and a straight back, nothing that reads as a tail."""
    return polygon([(tip_x * s, cy * s), (back_x * s, (cy - half) * s), (back_x * s, (cy + half) * s)])


def draw_waypoint(size=256):
    """The HUD's pointer at the screen's edge toward the destination: a gold arrowhead pointing right, dark
    edged so that it reads over sky, water and land; turned in the game to point the way."""
    c = Canvas(size, size)
    s = size / 256.0
    head = arrowhead(s, 236, 52, 92, 128)
    c.paint(grown(head, 14 * s), hex_colour("000814", 0.35))
    c.paint(grown(head, 9 * s), INK)
    c.paint(head, GOLD)
    c.paint(arrowhead(s, 196, 84, 50, 128), GOLD_LIGHT)
    return c


def draw_pin(size=128):
    """The minimap's destination, on its place: a gold ring round a white centre and a gold dot."""
    c = Canvas(size, size)
    cx = cy = size / 2
    c.paint(circle(cx, cy, size * 0.46), INK)
    c.paint(circle(cx, cy, size * 0.4), GOLD)
    c.paint(circle(cx, cy, size * 0.25), WHITE)
    c.paint(circle(cx, cy, size * 0.13), GOLD_DARK)
    return c


def draw_pin_rim(size=128):
    """The minimap's destination beyond its range, on the rim: the gold mark with a point to the right,
    turned in the game to point the way."""
    c = Canvas(size, size)
    s = size / 128.0
    mark = union(circle(52 * s, 64 * s, 34 * s), polygon([(122 * s, 64 * s), (62 * s, 26 * s), (62 * s, 102 * s)]))
    c.paint(grown(mark, 6 * s), INK)
    c.paint(mark, GOLD)
    c.paint(circle(52 * s, 64 * s, 16 * s), WHITE)
    return c


def draw_distance(size=128):
    """A job card's distance: a way between two points, dashed."""
    c = Canvas(size, size)
    s = size / 128.0
    dots = [(30 + 68 * i / 6.0, 92 - 56 * i / 6.0 - 14 * math.sin(math.pi * i / 6.0)) for i in range(7)]
    for x, y in dots[1:-1]:
        c.paint(circle(x * s, y * s, 5 * s), WHITE)
    for x, y in (dots[0], dots[-1]):
        c.paint(circle(x * s, y * s, 14 * s), INK)
        c.paint(circle(x * s, y * s, 10 * s), SKY)
    return c


def draw_cargo(size=128):
    """A job card's cargo: a shipping container, ribbed."""
    c = Canvas(size, size)
    s = size / 128.0
    box = rounded_rect(12 * s, 34 * s, 116 * s, 96 * s, 6 * s)
    c.paint(grown(box, 5 * s), INK)
    c.paint(box, hex_colour("e07a3a"))
    for i in range(1, 7):
        x = (12 + 104 * i / 7.0) * s
        c.paint(stroke([(x, 42 * s), (x, 88 * s)], 4 * s), hex_colour("a8501f"))
    return c


def draw_passengers(size=128):
    """A job card's passengers: two people side by side."""
    c = Canvas(size, size)
    s = size / 128.0
    for cx, tint in ((46, SKY), (84, WHITE)):
        head = circle(cx * s, 44 * s, 16 * s)
        body = rounded_rect((cx - 24) * s, 66 * s, (cx + 24) * s, 112 * s, 20 * s)
        c.paint(grown(union(head, body), 5 * s), INK)
        c.paint(union(head, body), tint)
    return c


SPRITES = {
    "waypoint": draw_waypoint,
    "pin": draw_pin,
    "pin_rim": draw_pin_rim,
    "distance": draw_distance,
    "cargo": draw_cargo,
    "passengers": draw_passengers,
    "arrow": draw_arrow,
    "pause": draw_pause,
    "horn": draw_horn,
    "headlight": draw_headlight,
    "coin": draw_coin,
    "coins": draw_coins,
    "lock": draw_lock,
    "tick": draw_tick,
    "star": draw_star,
    "hand": draw_hand,
    "steering": draw_steering,
    "compass": draw_compass,
    "logo": draw_logo,
    "minimap": draw_minimap,
    "cockpit": draw_cockpit,
    "hitedge": draw_hitedge,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=os.path.join(here, "..", "..", "assets", "textures"))
    parser.add_argument("names", nargs="*")
    args = parser.parse_args()
    names = args.names or sorted(SPRITES)
    unknown = [n for n in names if n not in SPRITES]
    if unknown:
        parser.error("no sprite called " + ", ".join(unknown) + "; known: " + ", ".join(sorted(SPRITES)))
    os.makedirs(args.out, exist_ok=True)
    for name in names:
        canvas = SPRITES[name]()
        path = os.path.join(args.out, name + ".png")
        write_png(path, canvas.width, canvas.height, canvas.pixels())
        print(path)


if __name__ == "__main__":
    main()
