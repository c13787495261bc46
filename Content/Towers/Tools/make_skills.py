#!/usr/bin/env python3
"""Writes the skill visuals, the map helpers, their ring mesh, materials and sounds.

The skill visuals go under Resources/Prefabs/Skills/ and the helpers under
Resources/Prefabs/Helpers/ (one prefab per kind of each, named as its member), the flat disc every
helper's ring draws with under Meshes/. Run it again after changing one; its output is
committed with it. The rings draw with a transparent flat colour of their own shader.
"""
import json
import math
import os
import random
import struct
import wave

PROJECT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RATE = 22050
DISC = {"asset": "Meshes/Ring.mesh"}
SEGMENTS = 32


def write(path, text):
    full = os.path.join(PROJECT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as out:
        out.write(text)


def disc():
    """A flat disc of radius 0.5 facing up: a ring scaled by 2 x size has radius size."""
    v, n, uv, tri = [[0, 0, 0]], [[0, 1, 0]], [[0.5, 0.5]], []
    for i in range(SEGMENTS):
        a = 2 * math.pi * i / SEGMENTS
        x, z = round(0.5 * math.cos(a), 6), round(0.5 * math.sin(a), 6)
        v.append([x, 0, z])
        n.append([0, 1, 0])
        uv.append([round(0.5 + x, 6), round(0.5 + z, 6)])
    for i in range(SEGMENTS):
        tri += [0, 1 + (i + 1) % SEGMENTS, 1 + i]
    return json.dumps({"vertices": v, "normals": n, "uv": uv, "triangles": tri}) + "\n"


RING_SHADER = """Shader "Towers/Ring Transparent" {
  Properties {
    _Color ("Colour", Color) = (1, 1, 1, 0.5)
  }
  SubShader {
    Tags { "Queue" = "Transparent" }
    Lighting Off Cull Off ZWrite Off Fog { Mode Off }
    Blend SrcAlpha OneMinusSrcAlpha
    Pass {
      Color [_Color]
    }
  }
}
"""


def material(colour):
    return json.dumps({"m_Shader": {"asset": "Shaders/RingTransparent.shader"},
                       "m_SavedProperties": {"m_Colors": {"_Color": list(colour)}}}, indent=1) + "\n"


def sound(name, seconds, low, high, seed):
    """A noise burst falling from high to low pitch, fading out."""
    rnd = random.Random(seed)
    count = int(seconds * RATE)
    samples, last = [], 0.0
    for i in range(count):
        t = i / count
        cut = (high + (low - high) * t) / RATE
        last += (rnd.uniform(-1, 1) - last) * min(1.0, cut * 6)
        samples.append(last * (1 - t) ** 2 * min(1.0, i / 60))
    peak = max(1e-9, max(abs(s) for s in samples))
    full = os.path.join(PROJECT, "Resources/Prefabs/Skills/Sounds", name)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with wave.open(full, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", int(round(s / peak * 0.9 * 32767))) for s in samples))


def ring_child(parent, material_path):
    return {"name": "Ring", "parent": parent, "components": [
        {"class": "Transform"},
        {"class": "MeshFilter", "m_Mesh": DISC},
        {"class": "MeshRenderer", "m_Materials": [{"asset": material_path}]}]}


NORMAL = "Resources/Prefabs/Helpers/Materials/Ring.mat"
ALTERNATE = "Resources/Prefabs/Helpers/Materials/RingAlternate.mat"
MARKER = "Resources/Prefabs/Helpers/Materials/Marker.mat"
MINE = "Resources/Prefabs/Skills/Materials/Mine.mat"


def helper(name, fields, material_path=NORMAL):
    fields = dict({"script": name + "Helper", "ring": name + "/Ring"}, **fields)
    return {"objects": [{"name": name, "components": [{"class": "Transform"}, fields]},
                        ring_child(name, material_path)]}


def helpers():
    return {
        "RangeRing": helper("RangeRing", {"normalMaterial": {"asset": NORMAL}, "alternateMaterial": {"asset": ALTERNATE},
                                          "spinSeconds": 8.0, "spinBy": [0, 360, 0]}),
        "Spinner": helper("Spinner", {"spinSeconds": 2.0, "spinBy": [0, 360, 0]}, MARKER),
        "BuildPlacePointer": helper("BuildPlacePointer", {"bobSeconds": 0.6, "bobBy": [0, 0.4, 0]}, MARKER),
        "AreaMarker": helper("AreaMarker", {}, MARKER),
        "PulsingMarker": helper("PulsingMarker", {"spinSeconds": 3.0, "pulseSeconds": 0.5, "spinBy": [0, 360, 0],
                                                  "pulseScale": [1.25, 0, 1.25]}, MARKER),
    }


def skills():
    strike = {"objects": [{"name": "Strike", "components": [
        {"class": "Transform"},
        {"script": "StrikeObject", "impactSound": {"asset": "Resources/Prefabs/Skills/Sounds/Impact.wav"},
         "fallTime": 2.0, "soundVolume": 1.0}]}]}
    mine = {"objects": [
        {"name": "Mine", "components": [
            {"class": "Transform"},
            {"script": "MineObject", "armedVisual": "Mine/Armed",
             "detonationSound": {"asset": "Resources/Prefabs/Skills/Sounds/Detonation.wav"},
             "triggerRadius": 1.0, "soundVolume": 1.0}]},
        {"name": "Armed", "parent": "Mine", "components": [
            {"class": "Transform", "m_LocalPosition": [0, 0.08, 0], "m_LocalScale": [0.4, 0.08, 0.4]},
            {"class": "MeshFilter", "m_Mesh": {"builtin": "Cylinder"}},
            {"class": "MeshRenderer", "m_Materials": [{"asset": MINE}]}]}]}
    return {"Strike": strike, "Mine": mine}


def main():
    write("Meshes/Ring.mesh", disc())
    write("Shaders/RingTransparent.shader", RING_SHADER)
    write(NORMAL, material((0.4, 0.8, 1.0, 0.35)))
    write(ALTERNATE, material((0.4, 1.0, 0.5, 0.35)))
    write(MARKER, material((1.0, 1.0, 1.0, 0.45)))
    write(MINE, json.dumps({"m_Shader": {"builtin": "Diffuse"},
                            "m_SavedProperties": {"m_Colors": {"_Color": [0.3, 0.3, 0.28, 1]}}}, indent=1) + "\n")
    for name, prefab in helpers().items():
        write("Resources/Prefabs/Helpers/%s.prefab" % name, json.dumps(prefab, indent=1) + "\n")
    for name, prefab in skills().items():
        write("Resources/Prefabs/Skills/%s.prefab" % name, json.dumps(prefab, indent=1) + "\n")
    sound("Impact.wav", 0.7, 80.0, 2400.0, 11)
    sound("Detonation.wav", 0.5, 120.0, 3200.0, 12)


if __name__ == "__main__":
    main()
