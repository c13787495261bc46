#!/usr/bin/env python3
"""Writes the interface's media: the interface atlas, its sprite list, material and prefab, the
reference atlas the widgets draw with, and the per-language banner textures.

Everything is drawn here from simple shapes, so the output depends on nothing but this file.
The sprite names follow the game's enumerations (Scripts/Foundation/Kinds.cs): per tower type
the almanac's "<Tower>Unlocked" and "<Tower>Locked" entries and the radial menu's "<Tower>Icon"
and "<Tower>IconDimmed"; per mob type "<Mob>Icon"; then the frames, buttons, lock and stars.
Run it again after changing a picture (an argument names another project folder to write
into); its output is committed with it.
"""
import io
import json
import math
import os
import struct
import sys
import wave

sys.dont_write_bytecode = True  # nothing beside the project's files
from media_files import png  # noqa: E402

PROJECT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

TOWERS = ["Gun", "GunTwin", "Rail", "Mortar", "MortarHeavy", "Quake", "Frost", "FrostTwin", "Storm"]
MOBS = ["Grunt", "Runner", "Flyer", "Splitter", "Brood", "Warden", "Warlord"]

CELL = 48
PAD = 2
COLUMNS = 10
ATLAS_SIZE = 512

SHADER = {"asset": "Shaders/WidgetTexture.shader"}
IMPORT = {"format": "RGBA32", "mipmaps": False, "wrap": "Clamp", "filter": "Bilinear"}


def clamp(v):
    return max(0, min(255, int(round(v))))


def hue(h, s=0.75, v=0.95):
    """An RGB colour (0-255) from hue, saturation and value in [0, 1]."""
    i = int(h * 6) % 6
    f = h * 6 - int(h * 6)
    p, q, t = v * (1 - s), v * (1 - f * s), v * (1 - (1 - f) * s)
    r, g, b = [(v, t, p), (q, v, p), (p, v, t), (p, q, v), (t, p, v), (v, p, q)][i]
    return (clamp(r * 255), clamp(g * 255), clamp(b * 255))


class Cell:
    """One sprite's square of pixels, drawn with coverage-blended shapes."""

    def __init__(self, size=CELL):
        self.size = size
        self.px = [[(0, 0, 0, 0) for _ in range(size)] for _ in range(size)]

    def blend(self, x, y, colour, coverage):
        if coverage <= 0 or x < 0 or y < 0 or x >= self.size or y >= self.size:
            return
        r, g, b = colour[:3]
        a = (colour[3] if len(colour) > 3 else 255) * min(1.0, coverage) / 255.0
        dr, dg, db, da = self.px[y][x]
        da /= 255.0
        out = a + da * (1 - a)
        if out <= 0:
            self.px[y][x] = (0, 0, 0, 0)
            return
        mix = lambda s, d: (s * a + d * da * (1 - a)) / out
        self.px[y][x] = (clamp(mix(r, dr)), clamp(mix(g, dg)), clamp(mix(b, db)), clamp(out * 255))

    def shape(self, inside, colour):
        """inside(x, y) -> signed distance (negative inside) at a pixel centre."""
        for y in range(self.size):
            for x in range(self.size):
                self.blend(x, y, colour, 0.5 - inside(x + 0.5, y + 0.5))

    def circle(self, cx, cy, r, colour):
        self.shape(lambda x, y: math.hypot(x - cx, y - cy) - r, colour)

    def ring(self, cx, cy, r, width, colour):
        self.shape(lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2.0, colour)

    def box(self, x0, y0, x1, y1, colour, radius=0.0):
        def d(x, y):
            qx = abs(x - (x0 + x1) / 2.0) - ((x1 - x0) / 2.0 - radius)
            qy = abs(y - (y0 + y1) / 2.0) - ((y1 - y0) / 2.0 - radius)
            return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius
        self.shape(d, colour)

    def polygon(self, points, colour):
        def d(x, y):
            inside = False
            best = 1e9
            n = len(points)
            for i in range(n):
                ax, ay = points[i]
                bx, by = points[(i + 1) % n]
                if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                    inside = not inside
                ex, ey = bx - ax, by - ay
                t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
                best = min(best, math.hypot(x - ax - t * ex, y - ay - t * ey))
            return -best if inside else best
        self.shape(d, colour)

    def mapped(self, f):
        out = Cell(self.size)
        out.px = [[f(p) for p in row] for row in self.px]
        return out


def grey(p, scale):
    r, g, b, a = p
    v = clamp((0.3 * r + 0.59 * g + 0.11 * b) * scale)
    return (v, v, v, a)


def dim(p):
    r, g, b, a = p
    return (clamp(r * 0.45), clamp(g * 0.45), clamp(b * 0.45), a)


def tower_icon(index):
    c = Cell()
    colour = hue(index / float(len(TOWERS)))
    c.box(3, 3, 45, 45, (40, 44, 56, 255), 8)
    c.circle(24, 28, 12, colour + (255,))
    # Barrels: one per level of the line (0, 3 and 6 head the lines).
    barrels = 1 + index % 3
    for b in range(barrels):
        x = 24 + (b - (barrels - 1) / 2.0) * 6
        c.box(x - 2, 8, x + 2, 24, (230, 230, 235, 255), 1)
    c.ring(24, 28, 12, 2, (20, 20, 24, 255))
    return c


def tower_entry(index):
    c = Cell()
    c.box(1, 1, 47, 47, (210, 200, 160, 255), 6)
    c.box(4, 4, 44, 44, (30, 32, 40, 255), 5)
    icon = tower_icon(index)
    for y in range(CELL):
        for x in range(CELL):
            p = icon.px[y][x]
            if p[3]:
                c.blend(x, y, p, 1.0)
    return c


def mob_icon(index):
    c = Cell()
    colour = hue(0.05 + index / float(len(MOBS)) * 0.8, 0.6, 0.85)
    c.polygon([(24, 4), (44, 24), (24, 44), (4, 24)], colour + (255,))
    c.circle(18, 22, 4, (255, 255, 255, 255))
    c.circle(30, 22, 4, (255, 255, 255, 255))
    c.circle(18, 23, 2, (10, 10, 10, 255))
    c.circle(30, 23, 2, (10, 10, 10, 255))
    return c


def frame():
    c = Cell()
    c.box(0, 0, 48, 48, (200, 190, 150, 255), 6)
    c.box(6, 6, 42, 42, (24, 26, 34, 230), 3)
    return c


def button(pressed):
    c = Cell()
    top, bottom = ((70, 120, 200), (40, 70, 140)) if not pressed else ((40, 70, 140), (30, 50, 100))
    for y in range(CELL):
        t = y / float(CELL - 1)
        colour = tuple(clamp(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,)
        c.shape(lambda px, py, y=y: max(abs(px - 24) - 22.5, abs(py - (y + 0.5)) - 0.5,
                                        math.hypot(max(abs(px - 24) - 14.5, 0), max(abs(py - 24) - 14.5, 0)) - 8), colour)
    return c


def lock():
    c = Cell()
    c.ring(24, 18, 9, 4, (190, 190, 200, 255))
    c.box(10, 20, 38, 42, (220, 180, 60, 255), 4)
    c.circle(24, 29, 3, (40, 30, 10, 255))
    c.box(22.5, 29, 25.5, 36, (40, 30, 10, 255))
    return c


def star(full):
    c = Cell()
    points = []
    for i in range(10):
        r = 21 if i % 2 == 0 else 9
        a = -math.pi / 2 + i * math.pi / 5
        points.append((24 + r * math.cos(a), 25 + r * math.sin(a)))
    if full:
        c.polygon(points, (255, 210, 40, 255))
    else:
        c.polygon(points, (70, 70, 80, 255))
        inner = [(24 + (x - 24) * 0.7, 25 + (y - 25) * 0.7) for x, y in points]
        c.polygon(inner, (35, 35, 42, 255))
    return c


def checkmark():
    c = Cell()
    c.polygon([(8, 24), (14, 18), (21, 27), (38, 8), (44, 14), (21, 39)], (90, 210, 90, 255))
    return c


def white():
    c = Cell()
    c.px = [[(255, 255, 255, 255) for _ in range(CELL)] for _ in range(CELL)]
    return c


def sell_icon():
    c = Cell()
    c.box(3, 3, 45, 45, (40, 44, 56, 255), 8)
    c.circle(24, 24, 14, (240, 200, 60, 255))
    c.box(22, 12, 26, 36, (120, 90, 20, 255), 1)
    return c


def trap_icon():
    c = Cell()
    c.box(3, 3, 45, 45, (40, 44, 56, 255), 8)
    c.polygon([(28, 6), (14, 27), (23, 27), (18, 42), (34, 20), (25, 20)], (120, 200, 255, 255))
    return c


def income_icon():
    c = Cell()
    c.box(3, 3, 45, 45, (40, 44, 56, 255), 8)
    for i, h in enumerate((10, 18, 26)):
        c.box(10 + i * 10, 40 - h, 17 + i * 10, 40, (90, 210, 90, 255), 1)
    return c


def ring():
    c = Cell()
    c.ring(24, 24, 22, 3, (255, 255, 255, 200))
    return c


# The tutorial overlay's sprites: the dialog's and the hint's nine-slice frames, the dialog's
# portrait and the pointer's arrow (pointing down at its target, its tip at the cell's bottom).
def tutorial_frame():
    c = Cell()
    c.box(0, 0, 48, 48, (230, 200, 110, 255), 8)
    c.box(5, 5, 43, 43, (30, 60, 110, 255), 5)
    return c


def hint_frame():
    c = Cell()
    c.box(0, 0, 48, 48, (120, 200, 230, 255), 8)
    c.box(4, 4, 44, 44, (20, 40, 60, 235), 6)
    return c


def tutorial_portrait():
    c = Cell()
    c.circle(24, 44, 18, (60, 140, 80, 255))
    c.circle(24, 20, 14, (235, 180, 130, 255))
    c.circle(19, 18, 2, (20, 20, 20, 255))
    c.circle(29, 18, 2, (20, 20, 20, 255))
    c.box(18, 25, 30, 27, (150, 60, 50, 255), 1)
    return c


def tutorial_arrow():
    c = Cell()
    c.polygon([(24, 47), (4, 24), (16, 24), (16, 1), (32, 1), (32, 24), (44, 24)], (255, 120, 30, 255))
    return c


def tutorial_shade():
    c = Cell()
    c.px = [[(0, 0, 0, 170) for _ in range(CELL)] for _ in range(CELL)]
    return c


# The HUD's icons: the money, lives and wave counters' marks and the pictures on its speed,
# next-wave, pause and resume buttons, light on clear so they read on any button.
def money_icon():
    c = Cell()
    c.circle(24, 24, 20, (170, 120, 20, 255))
    c.circle(24, 24, 16, (250, 200, 60, 255))
    c.box(21, 14, 27, 34, (170, 120, 20, 255), 2)
    return c


def lives_icon():
    c = Cell()
    c.circle(16, 18, 11, (220, 40, 60, 255))
    c.circle(32, 18, 11, (220, 40, 60, 255))
    c.polygon([(6, 22), (42, 22), (24, 43)], (220, 40, 60, 255))
    return c


def wave_icon():
    c = Cell()
    c.box(9, 5, 14, 44, (230, 230, 230, 255), 2)
    c.polygon([(14, 6), (42, 14), (14, 24)], (90, 170, 250, 255))
    return c


def play_mark(c, x0, colour):
    c.polygon([(x0, 10), (x0 + 18, 24), (x0, 38)], colour)


def fast_icon():
    c = Cell()
    play_mark(c, 7, (255, 255, 255, 255))
    play_mark(c, 23, (255, 255, 255, 255))
    return c


def normal_icon():
    c = Cell()
    play_mark(c, 15, (255, 255, 255, 255))
    return c


def pause_icon():
    c = Cell()
    c.box(13, 10, 21, 38, (255, 255, 255, 255), 2)
    c.box(27, 10, 35, 38, (255, 255, 255, 255), 2)
    return c


def next_wave_icon():
    c = Cell()
    play_mark(c, 10, (255, 230, 120, 255))
    c.box(31, 10, 37, 38, (255, 230, 120, 255), 2)
    return c


def sprites():
    """(name, cell) in atlas order; inner borders for the nine-slice ones."""
    out = []
    for i, name in enumerate(TOWERS):
        entry = tower_entry(i)
        icon = tower_icon(i)
        out.append((name + "Unlocked", entry, 0))
        out.append((name + "Locked", entry.mapped(lambda p: grey(p, 0.55)), 0))
        out.append((name + "Icon", icon, 0))
        out.append((name + "IconDimmed", icon.mapped(dim), 0))
    for i, name in enumerate(MOBS):
        out.append((name + "Icon", mob_icon(i), 0))
    out.append(("Frame", frame(), 8))
    out.append(("Button", button(False), 12))
    out.append(("ButtonPressed", button(True), 12))
    out.append(("Lock", lock(), 0))
    out.append(("StarFull", star(True), 0))
    out.append(("StarEmpty", star(False), 0))
    out.append(("Checkmark", checkmark(), 0))
    out.append(("White", white(), 0))
    # The radial menu's sell, trap and income items, with their dimmed looks, and its ring.
    for name, icon in (("Sell", sell_icon()), ("Trap", trap_icon()), ("Income", income_icon())):
        out.append((name + "Icon", icon, 0))
        out.append((name + "IconDimmed", icon.mapped(dim), 0))
    out.append(("Ring", ring(), 0))
    # The tutorial overlay's dark background, frames, portrait and pointer arrow.
    out.append(("TutorialShade", tutorial_shade(), 0))
    out.append(("TutorialFrame", tutorial_frame(), 12))
    out.append(("HintFrame", hint_frame(), 12))
    out.append(("TutorialPortrait", tutorial_portrait(), 0))
    out.append(("TutorialArrow", tutorial_arrow(), 0))
    # The upgrade screen's items: each skill's "<Skill>Unlocked" and "<Skill>Locked", each tower
    # line's "<Line>Icon" and "<Line>IconLocked", a line drawn as its root tower's icon.
    for name, mark in (("Strike", [(24, 42), (12, 24), (20, 24), (20, 6), (28, 6), (28, 24), (36, 24)]),
                       ("Mine", [(24, 10), (38, 24), (24, 38), (10, 24)]),
                       ("Relocation", [(8, 20), (30, 20), (30, 12), (42, 24), (30, 36), (30, 28), (8, 28)])):
        cell = Cell()
        cell.box(3, 3, 45, 45, (40, 44, 56, 255), 8)
        cell.polygon(mark, (240, 170, 60, 255))
        out.append((name + "Unlocked", cell, 0))
        out.append((name + "Locked", cell.mapped(lambda p: grey(p, 0.55)), 0))
    for line, root in (("GunLine", "Gun"), ("MortarLine", "Mortar"), ("FrostLine", "Frost")):
        icon = tower_icon(TOWERS.index(root))
        out.append((line + "Icon", icon, 0))
        out.append((line + "IconLocked", icon.mapped(lambda p: grey(p, 0.55)), 0))
    for name, icon in (("MoneyIcon", money_icon()), ("LivesIcon", lives_icon()), ("WaveIcon", wave_icon()),
                       ("FastIcon", fast_icon()), ("NormalIcon", normal_icon()), ("PauseIcon", pause_icon()),
                       ("ResumeIcon", normal_icon()), ("NextWaveIcon", next_wave_icon())):
        out.append((name, icon, 0))
    return out


def atlas():
    entries = sprites()
    pixels = [[(0, 0, 0, 0) for _ in range(ATLAS_SIZE)] for _ in range(ATLAS_SIZE)]
    listed = []
    for n, (name, cell, border) in enumerate(entries):
        x0 = PAD + (n % COLUMNS) * (CELL + PAD)
        y0 = PAD + (n // COLUMNS) * (CELL + PAD)
        for y in range(CELL):
            pixels[y0 + y][x0:x0 + CELL] = cell.px[y]
        listed.append({"EntryName": name, "OuterRect": [x0, y0, CELL, CELL],
                       "InnerRect": [x0 + border, y0 + border, CELL - 2 * border, CELL - 2 * border]})
    return png(ATLAS_SIZE, ATLAS_SIZE, pixels), listed


# Letters for the banners, five by seven.
GLYPHS = {
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
}


def banner(stripes, text, ink):
    width, height = 128, 64
    pixels = []
    for y in range(height):
        colour = stripes[y * len(stripes) // height]
        pixels.append([colour + (255,) for _ in range(width)])
    scale = 5
    x = (width - (len(text) * 6 - 1) * scale) // 2
    top = (height - 7 * scale) // 2
    for letter in text:
        for gy, row in enumerate(GLYPHS[letter]):
            for gx, bit in enumerate(row):
                if bit == "1":
                    for yy in range(scale):
                        for xx in range(scale):
                            pixels[top + gy * scale + yy][x + gx * scale + xx] = ink + (255,)
        x += 6 * scale
    return png(width, height, pixels)


# The level select's region pictures: sky, hills and ground in each region's own colours.
REGION_COLOURS = [((150, 200, 240), (90, 170, 70), (60, 120, 40)),
                  ((240, 200, 150), (200, 120, 60), (150, 80, 40)),
                  ((210, 230, 245), (235, 240, 250), (170, 190, 210)),
                  ((90, 90, 120), (120, 110, 110), (70, 60, 60))]


def region(index):
    width, height = 128, 64
    sky, hill, ground = REGION_COLOURS[index]
    pixels = []
    for y in range(height):
        row = []
        for x in range(width):
            crest = 40 - 8 * math.sin((x / width) * math.pi * (2 + index))
            colour = sky if y < crest else (hill if y < 52 else ground)
            row.append(colour + (255,))
        pixels.append(row)
    return png(width, height, pixels)


# The tutorial dialogs' pictures, in the order the built-in definitions first name them: each a
# field of its own colour with its number, so a screenshot tells them apart. The second is the
# picture a dialog shows when its step names none.
TUTORIAL_PICTURES = ["TutorialLeak", "TutorialPicturePlaceholder", "TutorialBuildSite", "TutorialGunRange", "TutorialWaveCleared",
                     "TutorialSecondGun", "TutorialSecondWave", "TutorialLastWave", "TutorialUpgrade", "TutorialVictory",
                     "TutorialFrostWelcome", "TutorialGunInLevelTwo", "TutorialFrost", "TutorialStrike", "TutorialStrikeDone",
                     "TutorialLevelThree", "TutorialLevelFour", "TutorialLevelSix", "TutorialLevelEight", "TutorialLevelTen"]

DIGITS = {
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
}


# Where each picture is drawn inside its widget, as fractions of the widget (left, bottom, right,
# top), and the texture's size in pixels (the widget's size on a 960 x 640 screen). The dialogs'
# layouts fix the widget's place and size over the frame; the picture fills only the part of it
# that lies inside the frame below the body text (in either language) and the title bar, for
# every dialog that shows it, so it stands beside the text and never over it. The rest of the
# texture is clear.
PICTURE_AREAS = {
    "TutorialBuildSite": (0.059, 0.082, 0.941, 0.583, 376, 144),
    "TutorialFrost": (0.000, 0.149, 1.000, 0.678, 228, 292),
    "TutorialFrostWelcome": (0.000, 0.221, 1.000, 0.543, 124, 292),
    "TutorialGunInLevelTwo": (0.000, 0.117, 1.000, 0.726, 292, 208),
    "TutorialGunRange": (0.000, 0.192, 1.000, 0.390, 208, 176),
    "TutorialLastWave": (0.000, 0.000, 1.000, 1.000, 212, 96),
    "TutorialLeak": (0.000, 0.221, 1.000, 0.415, 312, 180),
    "TutorialLevelEight": (0.000, 0.299, 1.000, 0.455, 292, 200),
    "TutorialLevelFour": (0.000, 0.245, 1.000, 0.591, 292, 200),
    "TutorialLevelSix": (0.000, 0.209, 1.000, 0.539, 292, 208),
    "TutorialLevelTen": (0.000, 0.184, 1.000, 0.425, 292, 124),
    "TutorialLevelThree": (0.000, 0.275, 1.000, 0.467, 168, 272),
    "TutorialPicturePlaceholder": (0.000, 0.000, 1.000, 0.729, 228, 216),
    "TutorialSecondGun": (0.000, 0.000, 1.000, 1.000, 312, 124),
    "TutorialSecondWave": (0.000, 0.000, 1.000, 1.000, 292, 124),
    "TutorialStrike": (0.000, 0.000, 1.000, 0.800, 312, 208),
    "TutorialStrikeDone": (0.000, 0.151, 1.000, 0.663, 292, 264),
    "TutorialUpgrade": (0.000, 0.286, 1.000, 0.488, 304, 276),
    "TutorialVictory": (0.000, 0.324, 1.000, 0.591, 292, 332),
    "TutorialWaveCleared": (0.000, 0.397, 1.000, 0.471, 304, 276)
}


def tutorial_picture(number, name):
    """The numbered picture: its own hue (one twentieth of the circle apart), a darker border and
    the number in white on a dark plate in the middle, drawn in its area of a clear texture."""
    u0, v0, u1, v1, width, height = PICTURE_AREAS[name]
    x0, x1 = int(round(u0 * width)), int(round(u1 * width))
    y0, y1 = int(round((1 - v1) * height)), int(round((1 - v0) * height))
    border = 4
    fill = hue((number - 1) / float(len(TUTORIAL_PICTURES)), 0.8, 0.9)
    edge = tuple(c // 2 for c in fill)
    pixels = [[(0, 0, 0, 0)] * width for _ in range(height)]
    for y in range(y0, y1):
        for x in range(x0, x1):
            inner = x0 + border <= x < x1 - border and y0 + border <= y < y1 - border
            pixels[y][x] = (fill if inner else edge) + (255,)
    text = str(number)
    scale = max(1, min(8, (y1 - y0 - 2 * border) // 11))
    text_width = (len(text) * 6 - 1) * scale
    left, top = (x0 + x1 - text_width) // 2, (y0 + y1 - 7 * scale) // 2
    for y in range(top - scale, top + 8 * scale):
        for x in range(left - scale, left + text_width + scale):
            pixels[y][x] = (20, 20, 20, 255)
    for letter in text:
        for gy, row in enumerate(DIGITS[letter]):
            for gx, bit in enumerate(row):
                if bit == "1":
                    for yy in range(scale):
                        for xx in range(scale):
                            pixels[top + gy * scale + yy][left + gx * scale + xx] = (255, 255, 255, 255)
        left += 6 * scale
    return png(width, height, pixels)


SOUND_RATE = 22050


def end_sound(notes, volume):
    """The end-of-level sounds: 16-bit mono PCM notes, each (frequency, seconds), with short fades."""
    frames = bytearray()
    for frequency, seconds in notes:
        count = int(seconds * SOUND_RATE)
        fade = int(0.02 * SOUND_RATE)
        for i in range(count):
            gain = min(1.0, i / fade, (count - i) / fade)
            t = i / SOUND_RATE
            v = math.sin(2 * math.pi * frequency * t) + 0.3 * math.sin(4 * math.pi * frequency * t)
            frames += struct.pack("<h", int(round(volume * gain * v / 1.3 * 32767)))
    buffer = io.BytesIO()
    with wave.open(buffer, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(SOUND_RATE)
        out.writeframes(bytes(frames))
    return buffer.getvalue()


# The interface's text at the sizes it is drawn: one glyph atlas per size, each rendered by the
# data builder from the font the game ships, with every character of the shipped languages.
# The steps are an eighth to a seventh apart, so a label drawn between two sizes is scaled by
# little; the few larger labels draw the largest.
FONT_SIZES = [10, 11, 12, 14, 16, 18, 20, 22, 25, 28, 32, 36, 41, 47, 54, 62, 71]
FONT_CHARACTERS = "\u00e4\u00f6\u00fc\u00c4\u00d6\u00dc\u00df"


def sized_font(size):
    width = 256 if size <= 16 else 512 if size <= 36 else 1024
    return {"font": "Fonts/DejaVuSans.ttf", "size": size, "characters": FONT_CHARACTERS, "textureWidth": width,
            "filter": "bilinear", "shader": SHADER["asset"]}


def outputs():
    atlas_png, listed = atlas()
    files = {}
    files["Resources/UI/Interface.png"] = atlas_png
    files["Resources/UI/Interface.png.import"] = IMPORT
    files["Resources/UI/InterfaceSprites.txt"] = "".join(
        "%s %d %d %d %d\n" % (s["EntryName"], s["OuterRect"][0], s["OuterRect"][1], s["OuterRect"][2], s["OuterRect"][3])
        for s in listed)
    files["Resources/UI/Interface.mat"] = {
        "m_Shader": SHADER,
        "m_SavedProperties": {"m_TexEnvs": {"_MainTex": {"m_Texture": {"asset": "Resources/UI/Interface.png"},
                                                         "m_Scale": [1, 1], "m_Offset": [0, 0]}}}}
    files["Resources/Atlases/UI/Interface.prefab"] = {"objects": [{"name": "Interface", "components": [
        {"script": "UISpriteAtlas", "atlasMaterial": {"asset": "Resources/UI/Interface.mat"}, "sprites": listed}]}]}
    # The reference the widgets name: empty until LanguageAssetSwap points it at the atlas.
    files["Resources/UI/ReferenceAtlas.prefab"] = {"objects": [{"name": "ReferenceAtlas", "components": [
        {"script": "UISpriteAtlas", "atlasMaterial": {"asset": "Resources/UI/Interface.mat"}, "sprites": []}]}]}
    files["Resources/Textures/Localized/en/Banner.png"] = banner([(30, 50, 130), (200, 30, 40), (240, 240, 240)], "EN",
                                                                 (255, 255, 255))
    files["Resources/Textures/Localized/de/Banner.png"] = banner([(20, 20, 20), (210, 20, 20), (250, 200, 0)], "DE",
                                                                 (255, 255, 255))
    for index in range(4):
        files["Resources/UI/Regions/Region%d.png" % index] = region(index)
    files["Resources/UI/Regions/Region.mat"] = {
        "m_Shader": SHADER,
        "m_SavedProperties": {"m_TexEnvs": {"_MainTex": {"m_Texture": {"asset": "Resources/UI/Regions/Region0.png"},
                                                         "m_Scale": [1, 1], "m_Offset": [0, 0]}}}}


    for number, name in enumerate(TUTORIAL_PICTURES, 1):
        files["Resources/Textures/%s.png" % name] = tutorial_picture(number, name)
    # A falling line for a lost level, a rising one for a won level.
    files["Sounds/Defeat.wav"] = end_sound([(392.0, 0.25), (311.1, 0.25), (261.6, 0.5)], 0.7)
    files["Sounds/Victory.wav"] = end_sound([(523.3, 0.15), (659.3, 0.15), (784.0, 0.15), (1046.5, 0.45)], 0.7)
    # The selection menu's actions: a build chime, a rising upgrade, a falling sale, a low trap
    # switch and a bright income switch.
    files["Sounds/Build.wav"] = end_sound([(523.3, 0.08), (784.0, 0.12)], 0.6)
    files["Sounds/Upgrade.wav"] = end_sound([(523.3, 0.08), (659.3, 0.08), (784.0, 0.12)], 0.6)
    files["Sounds/Sell.wav"] = end_sound([(659.3, 0.08), (440.0, 0.12)], 0.6)
    files["Sounds/Trap.wav"] = end_sound([(196.0, 0.1), (146.8, 0.2)], 0.7)
    files["Sounds/Income.wav"] = end_sound([(880.0, 0.06), (1174.7, 0.1)], 0.6)
    # The new-mob card's opening: two quick rising notes.
    files["Sounds/MobInfo.wav"] = end_sound([(587.3, 0.07), (880.0, 0.12)], 0.6)
    for size in FONT_SIZES:
        files["Resources/Fonts/UI/Sizes/Main%d.bmfont" % size] = sized_font(size)
    return files


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else PROJECT
    for relative, content in sorted(outputs().items()):
        path = os.path.join(root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if isinstance(content, dict):
            content = json.dumps(content, indent=1, sort_keys=False) + "\n"
        if isinstance(content, str):
            content = content.encode("utf-8")
        with open(path, "wb") as out:
            out.write(content)


if __name__ == "__main__":
    main()
