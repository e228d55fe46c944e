#!/usr/bin/env python3
"""Draws the game's icons for the web build's home-screen install (tools/web.sh): the ship's wheel over a
sunny harbour mouth, on the navy of the game's logo.

    tools/art/draw_icons.py --out DIR

Writes DIR/icon-192.png, icon-512.png and icon-180.png (rounded, for home screens that show the picture
as it is) and icon-maskable-512.png (the picture to the edges, its wheel inside the middle 80 %, for
those that cut their own shape). Drawn with raster.py, as the game's sprites are.
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from draw_sprites import GOLD, GOLD_DARK, NAVY, RED, WOOD, WOOD_DARK  # noqa: E402
from raster import (Canvas, circle, clipped, cut, grown, hex_colour, polygon, ring, rounded_rect,  # noqa: E402
                    stroke, union, write_png)


def draw_icon(size, maskable=False):
    c = Canvas(size, size)
    # The maskable picture fills the square; the plain one is a rounded tile with a margin.
    edge = 0.0 if maskable else size * 0.04
    tile = rounded_rect(edge, edge, size - edge, size - edge, 0.0 if maskable else size * 0.2)
    c.paint(tile, NAVY)
    sky = clipped(rounded_rect(edge, edge, size - edge, size - edge, 0.0 if maskable else size * 0.2), tile)
    c.paint(clipped(rounded_rect(0, 0, size, size * 0.7, 0.0), sky), hex_colour("1d4f8a"))
    c.paint(clipped(circle(size * 0.74, size * 0.3, size * 0.11), sky), hex_colour("ffcf5a"))
    for k, colour in enumerate(["2a8fb8", "1f7aa3", "165f86"]):
        top = size * (0.62 + 0.09 * k)
        points = [(0, size)]
        for i in range(0, 25):
            x = size * i / 24.0
            points.append((x, top + size * 0.018 * math.sin(i * 0.9 + k * 1.7)))
        points.append((size, size))
        c.paint(clipped(polygon(points), sky), hex_colour(colour))
    # The wheel: eight spokes and handles, the top handle marked, as the game's steering sprite.
    cx = size * 0.5
    cy = size * 0.52
    scale = 0.62 if maskable else 0.74  # of the game's sprite, drawn on a square of the icon's size
    rim_r = size * 0.31 * scale
    spokes = []
    for i in range(8):
        a = math.radians(i * 45)
        inner = (cx + math.sin(a) * size * 0.08 * scale, cy - math.cos(a) * size * 0.08 * scale)
        outer = (cx + math.sin(a) * size * 0.43 * scale, cy - math.cos(a) * size * 0.43 * scale)
        spokes.append((stroke([inner, outer], size * 0.05 * scale), outer))
    handles = [circle(o[0], o[1], size * 0.045 * scale) for _, o in spokes]
    wheel = union(ring(cx, cy, rim_r, size * 0.075 * scale), *[s for s, _ in spokes], *handles,
                  circle(cx, cy, size * 0.11 * scale))
    c.paint(grown(wheel, size * 0.02 * scale), hex_colour("0b1a33"))
    c.paint(grown(wheel, size * 0.01 * scale), WOOD_DARK)
    c.paint(wheel, WOOD)
    c.paint(ring(cx, cy, rim_r, size * 0.02 * scale), hex_colour("d9995a"))
    c.paint(circle(cx, cy, size * 0.085 * scale), GOLD_DARK)
    c.paint(circle(cx, cy, size * 0.065 * scale), GOLD)
    top = spokes[0][1]
    c.paint(circle(top[0], top[1], size * 0.05 * scale), RED)
    if not maskable:
        c.paint(cut(tile, grown(tile, -size * 0.018)), GOLD)  # the logo's gold edge, inside the tile
    return c


ICONS = {
    "icon-192": lambda: draw_icon(192),
    "icon-180": lambda: draw_icon(180),
    "icon-512": lambda: draw_icon(512),
    "icon-maskable-512": lambda: draw_icon(512, maskable=True),
}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, draw in ICONS.items():
        canvas = draw()
        path = os.path.join(args.out, name + ".png")
        write_png(path, canvas.width, canvas.height, canvas.pixels())
        print(path)


if __name__ == "__main__":
    main()
