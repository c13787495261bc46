#!/usr/bin/env python3
"""Writes each level's ground texture from its layout: one pixel per grid cell, road cells
painted, fords in their own colour; the first PNG row is the grid's far edge (highest z).

Usage: Levels/make_grounds.py [output folder, the layouts' own by default] (standard library only)
"""
import os
import sys
import xml.etree.ElementTree as ET

sys.dont_write_bytecode = True  # nothing beside the project's files
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Tools"))
from media_files import png  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
GRASS = (89, 140, 64)
ROAD = (181, 148, 99)
FORD = (92, 140, 189)


def write_png(path, width, height, rows):
    with open(path, "wb") as out:
        out.write(png(width, height, rows))


def ground(layout_path, png_path):
    root = ET.parse(layout_path).getroot()
    width, height = int(root.get("width", 20)), int(root.get("height", 15))
    nodes = [(float(n.get("x")), float(n.get("z"))) for n in root.find("nodes")]
    cells = [[GRASS] * width for _ in range(height)]
    for link in root.find("links"):
        (ax, az), (bx, bz) = nodes[int(link.get("from"))], nodes[int(link.get("to"))]
        colour = FORD if link.get("kind") == "1" else ROAD
        steps = int(max(abs(bx - ax), abs(bz - az)) * 4) + 1
        for i in range(steps + 1):
            x = round(ax + (bx - ax) * i / steps)
            z = round(az + (bz - az) * i / steps)
            if 0 <= x < width and 0 <= z < height:
                cells[z][x] = colour
    write_png(png_path, width, height, list(reversed(cells)))


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else HERE
    for name in sorted(os.listdir(HERE)):
        if name.startswith("Level") and name.endswith(".xml"):
            ground(os.path.join(HERE, name), os.path.join(out, name[:-4] + "Ground.png"))
