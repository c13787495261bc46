#!/usr/bin/env python3
"""Writes the mobs' content: the shared legacy clips (Animations/Mobs/*.asset), one prefab per
mob kind (Resources/Prefabs/Mobs/<kind>.prefab) built from primitive meshes, a material per
kind and the short death sound. Run from anywhere; it writes beside the project."""
import json
import math
import os
import struct
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CLIPS = os.path.join(ROOT, "Animations", "Mobs")
PREFABS = os.path.join(ROOT, "Resources", "Prefabs", "Mobs")

ONCE, LOOP = 1, 2
CLAMP, LOOP_INFINITY = 2, 2


def key(time, value):
    return {"time": time, "value": value, "inSlope": [0, 0, 0], "outSlope": [0, 0, 0]}


def curve(keys):
    return {"m_Curve": keys, "m_PreInfinity": CLAMP, "m_PostInfinity": CLAMP}


# Every clip moves the mob's "Body" child: its place and its scale.
def clip(positions, scales, wrap):
    return {
        "class": "AnimationClip",
        "m_PositionCurves": [{"curve": curve([key(t, v) for t, v in positions]), "path": "Body"}],
        "m_ScaleCurves": [{"curve": curve([key(t, v) for t, v in scales]), "path": "Body"}],
        "m_SampleRate": 30,
        "m_WrapMode": wrap,
    }


CLIP_SHAPES = {
    "Walk": clip([(0, [0, 0, 0]), (0.3, [0, 0.12, 0]), (0.6, [0, 0, 0])], [(0, [1, 1, 1]), (0.6, [1, 1, 1])], LOOP),
    "Idle": clip([(0, [0, 0, 0]), (1.2, [0, 0, 0])], [(0, [1, 1, 1]), (0.6, [1.05, 0.95, 1.05]), (1.2, [1, 1, 1])], LOOP),
    "Death": clip([(0, [0, 0, 0]), (0.6, [0, -0.4, 0])], [(0, [1, 1, 1]), (0.6, [1.3, 0.1, 1.3])], ONCE),
    "Spawn": clip([(0, [0, 0, 0]), (0.4, [0, 0, 0])], [(0, [0.2, 0.2, 0.2]), (0.4, [1, 1, 1])], ONCE),
    # Wading through a ford: lower and slower.
    "AltMove": clip([(0, [0, -0.2, 0]), (0.4, [0, -0.14, 0]), (0.8, [0, -0.2, 0])], [(0, [1, 1, 1]), (0.8, [1, 1, 1])], LOOP),
    "AltDeath": clip([(0, [0, -0.2, 0]), (0.8, [0, -1.0, 0])], [(0, [1, 1, 1]), (0.8, [1, 1, 1])], ONCE),
}

# mesh, shape's local position and scale, colour, centre offset
KINDS = [
    ("Grunt", "Capsule", [0, 0.5, 0], [0.5, 0.5, 0.5], [0.55, 0.35, 0.2, 1], 0.6),
    ("Runner", "Sphere", [0, 0.3, 0], [0.45, 0.45, 0.6], [0.85, 0.75, 0.2, 1], 0.4),
    ("Flyer", "Sphere", [0, 1.4, 0], [0.6, 0.25, 0.6], [0.3, 0.6, 0.9, 1], 1.5),
    ("Splitter", "Cube", [0, 0.35, 0], [0.6, 0.6, 0.6], [0.5, 0.8, 0.3, 1], 0.5),
    ("Brood", "Cylinder", [0, 0.45, 0], [0.8, 0.45, 0.8], [0.6, 0.25, 0.6, 1], 0.6),
    ("Warden", "Capsule", [0, 0.6, 0], [0.6, 0.6, 0.6], [0.4, 0.45, 0.5, 1], 0.8),
    ("Warlord", "Capsule", [0, 0.9, 0], [1.0, 0.9, 1.0], [0.7, 0.1, 0.1, 1], 1.2),
]


def ref(path):
    return {"asset": path}


def prefab(index, name, mesh, at, scale, colour, centre):
    clips = {c: "Animations/Mobs/%s.asset" % c for c in CLIP_SHAPES}
    return {
        "objects": [
            {
                "name": name,
                "components": [
                    {"class": "Transform"},
                    {"class": "Animation", "m_Animation": ref(clips["Walk"]), "m_Animations": [ref(clips[c]) for c in CLIP_SHAPES],
                     "m_PlayAutomatically": False, "m_WrapMode": 0},
                    {"script": "Mob", "mobType": index, "idleClip": ref(clips["Idle"]), "walkClip": ref(clips["Walk"]),
                     "altMoveClip": ref(clips["AltMove"]), "deathClip": ref(clips["Death"]), "altDeathClip": ref(clips["AltDeath"]),
                     "spawnClip": ref(clips["Spawn"]), "effectAnchor": name + "/Body/Anchor",
                     "deathSound": ref("Resources/Prefabs/Mobs/Sounds/Death.wav"), "deathSoundVolume": 0.8,
                     "deathEffect": ref("Resources/Prefabs/Effects/DeathPuff.prefab"),
                     "centreOffset": [0, centre, 0]},
                ],
            },
            {"name": "Body", "parent": name, "components": [{"class": "Transform"}]},
            {"name": "Shape", "parent": name + "/Body",
             "components": [{"class": "Transform", "m_LocalPosition": at, "m_LocalScale": scale},
                            {"class": "MeshFilter", "m_Mesh": {"builtin": mesh}},
                            {"class": "MeshRenderer", "m_Materials": [ref("Resources/Prefabs/Mobs/Materials/%s.mat" % name)]}]},
            {"name": "Anchor", "parent": name + "/Body",
             "components": [{"class": "Transform", "m_LocalPosition": [0, centre, 0]}]},
        ]
    }


# Flying kinds cast a shadow: a soft dark quad on the ground that GroundFollower keeps under the
# body. It hangs from the root, which walks the road, so the body's clips do not move it.
SHADOWS = {"Flyer": 0.6}
SHADOW_MATERIAL = "Resources/Prefabs/Mobs/Materials/Shadow.mat"


def shadow(name, size):
    return {"name": "Shadow", "parent": name,
            "components": [{"class": "Transform", "m_LocalPosition": [0, 0.02, 0],
                            "m_LocalRotation": [0.70710678, 0, 0, 0.70710678], "m_LocalScale": [size, size, 1]},
                           {"class": "MeshFilter", "m_Mesh": {"builtin": "Quad"}},
                           {"class": "MeshRenderer", "m_Materials": [ref(SHADOW_MATERIAL)]},
                           {"script": "GroundFollower", "followTarget": name + "/Body/Shape"}]}


def death_sound(path):
    rate = 22050
    frames = []
    for i in range(int(rate * 0.25)):
        t = i / rate
        amplitude = 0.5 * (1 - t / 0.25)
        frames.append(int(32767 * amplitude * math.sin(2 * math.pi * (320 - 600 * t) * t)))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(struct.pack("<%dh" % len(frames), *frames))


def write(path, document):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        json.dump(document, out, indent=1)
        out.write("\n")


def main():
    for name, document in CLIP_SHAPES.items():
        write(os.path.join(CLIPS, name + ".asset"), document)
    for index, (name, mesh, at, scale, colour, centre) in enumerate(KINDS):
        document = prefab(index, name, mesh, at, scale, colour, centre)
        if name in SHADOWS:
            document["objects"].append(shadow(name, SHADOWS[name]))
        write(os.path.join(PREFABS, name + ".prefab"), document)
        write(os.path.join(PREFABS, "Materials", name + ".mat"),
              {"m_Shader": {"builtin": "Diffuse"}, "m_SavedProperties": {"m_Colors": {"_Color": colour}}})
    # A soft dark blob, not a lit square: the particle dot's alpha shapes it, the colour darkens
    # the ground under it by half at the centre.
    write(os.path.join(PREFABS, "Materials", "Shadow.mat"),
          {"m_Shader": {"asset": "Shaders/BlobShadow.shader"},
           "m_SavedProperties": {"m_Colors": {"_Color": [0, 0, 0, 0.5]},
                                 "m_TexEnvs": {"_MainTex": {"m_Texture": {"asset": "Materials/Particle.png"},
                                                            "m_Scale": [1, 1], "m_Offset": [0, 0]}}}})
    os.makedirs(os.path.join(PREFABS, "Sounds"), exist_ok=True)
    death_sound(os.path.join(PREFABS, "Sounds", "Death.wav"))


if __name__ == "__main__":
    main()
