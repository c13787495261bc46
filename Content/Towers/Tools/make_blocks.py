#!/usr/bin/env python3
"""Writes the terrain blocks: their mesh models, prefabs, the tile atlas (texture, material,
description) and the block terrain dev scene.

Models follow the blocks' contract: the top face at y = 0 spanning -0.5..0.5 in x and z, side
faces down to y = -1, with the vertex indices each kind's script names. Run it again after a
change (an argument names another project folder to write into); its output is committed with
it.
"""
import json
import math
import os
import sys

sys.dont_write_bytecode = True  # nothing beside the project's files
from media_files import png  # noqa: E402

PROJECT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The atlas: 4 x 4 tiles of 64 pixels; rows from the top: grass, stone, path, water; columns:
# the plain tile and its edge, corner and inset variants. Each tile is one colour with a thin
# darker rim, so a face's centre shows the tile's own colour.
MATERIALS = ["Grass", "Stone", "Path", "Water"]
VARIANTS = ["", "Edge", "Corner", "Inset"]
COLOURS = {
    "Grass": (70, 170, 60), "GrassEdge": (40, 110, 30), "GrassCorner": (150, 220, 90), "GrassInset": (20, 70, 40),
    "Stone": (150, 150, 160), "StoneEdge": (95, 95, 110), "StoneCorner": (210, 205, 190), "StoneInset": (60, 55, 70),
    "Path": (205, 170, 100), "PathEdge": (150, 105, 50), "PathCorner": (240, 225, 170), "PathInset": (110, 70, 30),
    "Water": (50, 110, 220), "WaterEdge": (30, 60, 150), "WaterCorner": (120, 190, 250), "WaterInset": (20, 30, 90),
}
TILE = 64
SIZE = 256


def tiles():
    """name -> (u, v) of the square's lower-left corner."""
    out = {}
    for row, material in enumerate(MATERIALS):
        for column, variant in enumerate(VARIANTS):
            out[material + variant] = (column * 0.25, (3 - row) * 0.25)
    return out


def atlas_png():
    pixels = [[(0, 0, 0)] * SIZE for _ in range(SIZE)]
    for name, (u, v) in tiles().items():
        r, g, b = COLOURS[name]
        x0 = int(u * SIZE)
        y0 = SIZE - int(v * SIZE) - TILE  # png rows run from the top
        for y in range(y0, y0 + TILE):
            for x in range(x0, x0 + TILE):
                rim = min(x - x0, x0 + TILE - 1 - x, y - y0, y0 + TILE - 1 - y) < 2
                pixels[y][x] = (r * 3 // 4, g * 3 // 4, b * 3 // 4) if rim else (r, g, b)
    return png(SIZE, SIZE, [[p + (255,) for p in row] for row in pixels])


def atlas_xml():
    lines = ['<?xml version="1.0" encoding="utf-8"?>', '<atlas tileSize="0.25">']
    for name, (u, v) in tiles().items():
        lines.append('  <tile name="%s" u="%g" v="%g"/>' % (name, u, v))
    lines.append("</atlas>")
    return "\n".join(lines) + "\n"


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def face(vertices, triangles, normal):
    """Triangles wound clockwise as seen from the side the normal points to."""
    out = []
    for a, b, c in triangles:
        n = cross(sub(vertices[b], vertices[a]), sub(vertices[c], vertices[a]))
        out += [a, b, c] if dot(n, normal) > 0 else [a, c, b]
    return out


UP, FRONT, LEFT = (0, 1, 0), (0, 0, -1), (-1, 0, 0)


def flat_tile():
    v = [(-0.5, 0, -0.5), (0.5, 0, -0.5), (0.5, 0, 0.5), (-0.5, 0, 0.5)]
    return v, [UP] * 4, face(v, [(0, 1, 2), (0, 2, 3)], UP)


def edge_block():
    # 0-3 the top's corners, 4 a top point near the back edge (its coordinate is the kind's
    # own), 5-10 the front face (z = -0.5): three along the top edge, three along the bottom.
    v = [(-0.5, 0, -0.5), (0.5, 0, -0.5), (0.5, 0, 0.5), (-0.5, 0, 0.5), (0, 0, 0.4),
         (-0.5, 0, -0.5), (0, 0, -0.5), (0.5, 0, -0.5), (-0.5, -1, -0.5), (0, -1, -0.5), (0.5, -1, -0.5)]
    t = face(v, [(0, 1, 4), (1, 2, 4), (2, 3, 4), (3, 0, 4)], UP)
    t += face(v, [(5, 6, 9), (5, 9, 8), (6, 7, 10), (6, 10, 9)], FRONT)
    return v, [UP] * 5 + [FRONT] * 6, t


def corner_block():
    # 0-5 the left face (x = -0.5): three along the top, three along the bottom; 6-9 the
    # front face (z = -0.5); 10-15 the top as two rows of three.
    v = [(-0.5, 0, -0.5), (-0.5, 0, 0), (-0.5, 0, 0.5), (-0.5, -1, -0.5), (-0.5, -1, 0), (-0.5, -1, 0.5),
         (-0.5, 0, -0.5), (0.5, 0, -0.5), (-0.5, -1, -0.5), (0.5, -1, -0.5),
         (-0.5, 0, -0.5), (-0.5, 0, 0), (-0.5, 0, 0.5), (0.5, 0, -0.5), (0.5, 0, 0), (0.5, 0, 0.5)]
    t = face(v, [(0, 1, 4), (0, 4, 3), (1, 2, 5), (1, 5, 4)], LEFT)
    t += face(v, [(6, 7, 9), (6, 9, 8)], FRONT)
    t += face(v, [(10, 11, 14), (10, 14, 13), (11, 12, 15), (11, 15, 14)], UP)
    return v, [LEFT] * 6 + [FRONT] * 4 + [UP] * 6, t


INSET_SECOND_LIST = [12, 13, 14, 15, 16, 17, 18]


def inset_block():
    # 0-3 the top's corners, 4 and 5 top points (coordinates of the kind's own); 6-11 the
    # front face (z = -0.5) whose bottom edge starts inset at x = -0.2 (vertex 9); 12-18 the
    # left face (x = -0.5), the second side list, whose bottom edge ends at z = 0.2 (vertex
    # 16); 19 the front face's right edge at mid height.
    v = [(-0.5, 0, -0.5), (0.5, 0, -0.5), (0.5, 0, 0.5), (-0.5, 0, 0.5), (0, 0, 0.4), (-0.4, 0, 0),
         (-0.5, 0, -0.5), (0, 0, -0.5), (0.5, 0, -0.5), (-0.2, -1, -0.5), (0.15, -1, -0.5), (0.5, -1, -0.5),
         (-0.5, 0, -0.5), (-0.5, 0, 0), (-0.5, 0, 0.5), (-0.5, -1, -0.5), (-0.5, -1, 0.2), (-0.5, -1, -0.15),
         (-0.5, -0.5, 0.5), (0.5, -0.5, -0.5)]
    t = face(v, [(0, 1, 4), (1, 2, 4), (2, 3, 4), (3, 5, 4), (5, 0, 4), (3, 0, 5)], UP)
    t += face(v, [(6, 7, 9), (7, 10, 9), (7, 8, 19), (7, 19, 10), (19, 11, 10)], FRONT)
    t += face(v, [(12, 13, 17), (12, 17, 15), (13, 14, 18), (13, 18, 16), (13, 16, 17)], LEFT)
    return v, [UP] * 6 + [FRONT] * 6 + [LEFT] * 7 + [FRONT], t


def model_uvs(vertices):
    """Plain coordinates of the model: x and z over the unit square (the kinds rewrite them)."""
    return [[x + 0.5, z + 0.5] for x, _, z in vertices]


def mesh_json(model):
    v, n, t = model
    return json.dumps({"vertices": [list(p) for p in v], "normals": [list(p) for p in n], "uv": model_uvs(v),
                       "triangles": t})


KINDS = {
    "EdgeBlock": edge_block, "CornerBlock": corner_block, "InsetCornerBlock": inset_block, "FlatTile": flat_tile,
}
MATERIAL = {"asset": "Resources/Blocks/TileAtlas.mat"}


def mesh_ref(kind):
    if kind in KINDS:
        return {"asset": "Meshes/Blocks/%s.mesh" % kind}
    return {"builtin": "Cube"}


def block_object(name, kind, cell, height, turns, top=None, side=None, parent=None):
    script = {"script": kind, "cellX": cell[0], "cellZ": cell[1], "height": height, "quarterTurns": turns}
    if top is not None and not kind.startswith("SharedMesh"):
        script["topTile"] = top
    if side is not None and kind not in ("FlatTile", "SharedMeshBlockA", "SharedMeshBlockB"):
        script["sideTile"] = side
    angle = math.radians(90 * turns) / 2
    transform = {"class": "Transform", "m_LocalPosition": [cell[0] + 0.5, height, cell[1] + 0.5],
                 "m_LocalRotation": [0, round(math.sin(angle), 8), 0, round(math.cos(angle), 8)]}
    # Blocks stand on the block layer (10), which the editing tools' pick rays hit.
    obj = {"name": name, "layer": 10, "components": [transform, {"class": "MeshFilter", "m_Mesh": mesh_ref(kind)},
                                        {"class": "MeshRenderer", "m_Materials": [MATERIAL]}, script]}
    if parent:
        obj["parent"] = parent
    return obj


# The dev patch: 8 x 6 cells mixing the six kinds at three heights, some turned. Its top tiles
# are all different from their neighbours' so each cell's centre shows whose tile it is.
PATCH_KINDS = ["EdgeBlock", "CornerBlock", "InsetCornerBlock", "FlatTile", "SharedMeshBlockA", "SharedMeshBlockB"]
HEIGHTS = [0.0, 0.3, 0.6]
TOPS = ["Grass", "Stone", "Path", "Water", "GrassCorner", "StoneCorner", "PathCorner", "WaterCorner"]
SIDES = ["StoneEdge", "PathEdge", "GrassEdge", "WaterEdge"]


def patch():
    blocks = []
    for row in range(6):
        for column in range(8):
            kind = PATCH_KINDS[(column + row) % 6]
            height = HEIGHTS[row // 2]
            if kind.startswith("SharedMesh"):
                # The shared-mesh kinds keep their model, a unit cube: sunk so its top is level.
                height = round(height - 0.5, 1)
            turns = 2 if (column * 3 + row) % 5 == 0 and kind != "FlatTile" else 0
            top = TOPS[(column + 2 * row) % 8]
            side = SIDES[(column + row) % 4]
            blocks.append(block_object("Block_%d_%d" % (column, row), kind, (column, row), height, turns, top, side,
                                       "Terrain/Blocks"))
    return blocks


def prefab(kind):
    obj = block_object(kind, kind, (0, 0), 0.0, 0, "Grass" if kind in KINDS else None,
                       "Stone" if kind in KINDS else None)
    obj["components"][0]["m_LocalPosition"] = [0, 0, 0]
    return {"objects": [obj]}


def scene():
    objects = [
        {"name": "Main Camera", "tag": "MainCamera", "components": [
            {"class": "Transform", "m_LocalPosition": [4, 9, -6], "m_LocalRotation": [0.38268343, 0, 0, 0.92387953]},
            {"class": "Camera", "m_ClearFlags": 2, "m_BackGroundColor": [0, 0, 0, 1], "field of view": 60,
             "near clip plane": 0.3, "far clip plane": 100}]},
        {"name": "Directional Light", "components": [
            {"class": "Transform", "m_LocalPosition": [0, 10, 0], "m_LocalRotation": [0.5, -0.2, 0.1, 0.8365]},
            {"class": "Light", "m_Type": 1, "m_Color": [1, 1, 1, 1], "m_Intensity": 0.8}]},
        {"name": "Atlas", "components": [
            {"script": "TileAtlas", "material": MATERIAL, "descriptionAsset": {"asset": "Resources/Blocks/TileAtlas.xml"},
             "defaultTopTile": "Grass", "defaultSideTile": "Stone"}]},
        # The level map sizes the editor's grid; its design is the grid alone.
        {"name": "Map", "tag": "Map", "layer": 8, "components": [
            {"class": "Transform"},
            {"class": "BoxCollider", "m_IsTrigger": True, "m_Center": [9.5, -0.01, 7], "m_Size": [20, 0, 15]},
            {"script": "LevelMap", "DesignData": {"generated": "LevelDesignWriter.Write", "from": "Levels/BlockTerrain.xml"},
             "GridCollider": "Map", "width": 20, "height": 15}]},
        {"name": "Terrain", "components": [
            {"class": "BoxCollider"},
            {"script": "BlockLevelEditor", "blocksRoot": "Terrain/Blocks", "workRoot": "Terrain/Work",
             "objectsRoot": "Terrain/Objects", "atlas": "Atlas"}]},
        {"name": "Blocks", "parent": "Terrain"},
        {"name": "Work", "parent": "Terrain"},
        {"name": "Objects", "parent": "Terrain"},
    ] + patch()
    return {"settings": [{"class": "RenderSettings", "m_AmbientLight": [0.3, 0.3, 0.3, 1]}], "objects": objects}


ROOT = sys.argv[1] if len(sys.argv) > 1 else PROJECT


def write(relative, data):
    path = os.path.join(ROOT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data if isinstance(data, bytes) else data.encode("utf-8"))


def main():
    for kind, model in KINDS.items():
        write("Meshes/Blocks/%s.mesh" % kind, mesh_json(model()) + "\n")
    for kind in PATCH_KINDS:
        write("Resources/Prefabs/Blocks/%s.prefab" % kind, json.dumps(prefab(kind), indent=1) + "\n")
    write("Resources/Blocks/TileAtlas.png", atlas_png())
    write("Resources/Blocks/TileAtlas.png.import", json.dumps({"format": "RGBA32", "mipmaps": False, "filter": "Point",
                                                                "wrap": "Clamp"}, indent=2) + "\n")
    write("Resources/Blocks/TileAtlas.mat", json.dumps({
        "m_Shader": {"asset": "Shaders/TileUnlit.shader"},
        "m_SavedProperties": {"m_TexEnvs": {"_MainTex": {"m_Texture": {"asset": "Resources/Blocks/TileAtlas.png"},
                                                         "m_Scale": [1, 1], "m_Offset": [0, 0]}}}}, indent=2) + "\n")
    write("Resources/Blocks/TileAtlas.xml", atlas_xml())
    write("Scenes/Dev/BlockTerrain.scene", json.dumps(scene(), indent=1) + "\n")


if __name__ == "__main__":
    main()
