#!/usr/bin/env python3
"""Writes the effect prefabs, their particle materials and the particle texture.

The prefabs are JSON game objects whose particle systems the data builder reads field by field;
this script keeps their numbers readable (seconds, colours as 0-1 channels) and writes the
files under Resources/Prefabs/Effects/ and Materials/. Run it again after changing an effect;
its output is committed with it.
"""
import json
import math
import os
import sys

sys.dont_write_bytecode = True  # nothing beside the project's files
from media_files import png  # noqa: E402

PROJECT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

ADDITIVE = {"asset": "Materials/ParticleAdditive.mat"}
BLENDED = {"asset": "Materials/ParticleAlphaBlended.mat"}
# Local +z turned to world +y: cones emit upwards.
UP = [-0.70710678, 0, 0, 0.70710678]
DOWN = [0.70710678, 0, 0, 0.70710678]

SPHERE, HEMISPHERE, CONE, BOX = 0, 2, 4, 5


def rgba(r, g, b, a=1.0):
    c = [max(0, min(255, int(round(v * 255)))) for v in (r, g, b, a)]
    return c[0] | c[1] << 8 | c[2] << 16 | c[3] << 24


def gradient(colours, alphas):
    """colours: [(time, (r, g, b))], alphas: [(time, a)], at most eight of each."""
    g = {}
    for i in range(8):
        r, gr, b = colours[i][1] if i < len(colours) else (0, 0, 0)
        a = alphas[i][1] if i < len(alphas) else 0
        g["key%d" % i] = {"rgba": rgba(r, gr, b, a)}
        g["ctime%d" % i] = int(round(colours[i][0] * 65535)) if i < len(colours) else 0
        g["atime%d" % i] = int(round(alphas[i][0] * 65535)) if i < len(alphas) else 0
    g["m_NumColorKeys"] = len(colours)
    g["m_NumAlphaKeys"] = len(alphas)
    return g


def curve(keys):
    """A size curve over the particle's life: [(time, value)], straight between keys."""
    frames = []
    for i, (t, v) in enumerate(keys):
        before = keys[i - 1] if i > 0 else None
        after = keys[i + 1] if i + 1 < len(keys) else None
        inSlope = (v - before[1]) / (t - before[0]) if before else 0.0
        outSlope = (after[1] - v) / (after[0] - t) if after else 0.0
        frames.append({"time": t, "value": v, "inSlope": inSlope, "outSlope": outSlope})
    return {"m_Curve": frames, "m_PreInfinity": 2, "m_PostInfinity": 2}


def system(duration, loop, lifetime, speed, size, colour, rate=0.0, bursts=(), shape=None,
           fade=None, grow=None, gravity=0.0, local=True, limit=100, seed=0):
    """A particle system component: bursts are (time, count); shape is (kind, radius, angle);
    fade is a gradient over life; grow a size curve over life."""
    s = {
        "class": "ParticleSystem",
        "lengthInSec": duration,
        "looping": loop,
        "playOnAwake": False,
        "moveWithTransform": local,
        "randomSeed": seed,
        "InitialModule": {
            "startLifetime": {"scalar": lifetime},
            "startSpeed": {"scalar": speed},
            "startSize": {"scalar": size},
            "startColor": {"minMaxState": 0, "maxColor": {"rgba": rgba(*colour)}},
            "gravityModifier": gravity,
            "maxNumParticles": limit,
        },
        "EmissionModule": {"rate": {"scalar": rate}},
    }
    for i, (t, count) in enumerate(bursts):
        s["EmissionModule"]["cnt%d" % i] = count
        s["EmissionModule"]["time%d" % i] = t
    s["EmissionModule"]["m_BurstCount"] = len(bursts)
    if shape is not None:
        kind, radius, angle = shape
        s["ShapeModule"] = {"enabled": True, "type": kind, "radius": radius, "angle": angle}
    else:
        s["ShapeModule"] = {"enabled": False}
    if fade is not None:
        s["ColorModule"] = {"enabled": True, "gradient": {"minMaxState": 1, "maxGradient": gradient(*fade)}}
    if grow is not None:
        s["SizeModule"] = {"enabled": True, "curve": {"minMaxState": 1, "scalar": 1.0, "maxCurve": curve(grow)}}
    return s


def renderer(material, mode=0):
    return {"class": "ParticleSystemRenderer", "m_Materials": [material], "m_RenderMode": mode}


def transform(position=(0, 0, 0), rotation=None):
    t = {"class": "Transform", "m_LocalPosition": list(position)}
    if rotation is not None:
        t["m_LocalRotation"] = rotation
    return t


# Fades: white to the colour, transparent at the end.
def fading(colour, end=None):
    end = end if end is not None else colour
    return ([(0.0, colour), (1.0, end)], [(0.0, 1.0), (0.6, 0.8), (1.0, 0.0)])


def single(name, kind, parts, script="ParticleEffect"):
    """An effect whose root holds the script with the first system; the other systems are
    children with their own renderers. parts: [(name, system, renderer, transform)]."""
    first = parts[0]
    root = {"name": name, "components": [transform(rotation=first[3]), first[1], first[2],
                                         dict({"script": script, "effectKind": kind})]}
    objects = [root]
    for part_name, s, r, rotation in parts[1:]:
        # Children turn relative to the root.
        if rotation == first[3]:
            rotation = None
        elif first[3] == UP and rotation is None:
            rotation = DOWN
        objects.append({"name": part_name, "parent": name, "components": [transform(rotation=rotation), s, r]})
    return objects


def several(name, script, parts, extra=None):
    """An effect whose root holds only the script; each system is a child, referred to by the
    script's field of the child's name."""
    fields = {"script": script}
    for p in parts:
        fields[p[0][0].lower() + p[0][1:]] = name + "/" + p[0]
    fields.update(extra or {})
    objects = [{"name": name, "components": [transform(), fields]}]
    for part_name, s, r, rotation in parts:
        objects.append({"name": part_name, "parent": name, "components": [transform(rotation=rotation), s, r]})
    return objects


ORANGE, YELLOW, RED = (1.0, 0.55, 0.1), (1.0, 0.9, 0.4), (0.9, 0.2, 0.05)
SMOKE, DUST, WATER = (0.35, 0.33, 0.3), (0.6, 0.52, 0.4), (0.45, 0.7, 1.0)
GREEN, VIOLET, CYAN, STEEL = (0.35, 1.0, 0.45), (0.75, 0.35, 1.0), (0.4, 0.95, 1.0), (0.7, 0.8, 0.95)


def effects():
    e = {}
    # 0: the strike's falling object, looping until the strike lands and stops it.
    e["StrikeFall"] = several("StrikeFall", "FallEffect", [
        ("Core", system(1.0, True, 0.25, 0.0, 0.9, YELLOW, rate=40, fade=fading(YELLOW, ORANGE)), renderer(ADDITIVE), None),
        ("Trail", system(1.0, True, 0.6, 0.5, 0.5, ORANGE, rate=60, shape=(SPHERE, 0.2, 0), fade=fading(ORANGE, RED),
                         grow=[(0, 1.0), (1, 0.3)], local=False), renderer(ADDITIVE), None),
        ("Smoke", system(1.0, True, 1.2, 0.3, 0.8, SMOKE, rate=20, shape=(SPHERE, 0.3, 0), fade=fading(SMOKE),
                         grow=[(0, 0.5), (1, 1.5)], local=False), renderer(BLENDED), None),
        ("Glow", system(1.0, True, 0.4, 0.0, 2.0, (1.0, 0.6, 0.2, 0.4), rate=10, fade=fading(ORANGE)), renderer(ADDITIVE), None),
    ])
    # 1: the burning ground, looping; the ember ring turns.
    e["StrikeBurn"] = several("StrikeBurn", "BurnEffect", [
        ("Flames", system(1.0, True, 0.8, 1.2, 0.7, ORANGE, rate=50, shape=(CONE, 1.0, 10), fade=fading(YELLOW, RED),
                          grow=[(0, 1.0), (1, 0.4)]), renderer(ADDITIVE), UP),
        ("Embers", system(1.0, True, 1.0, 0.4, 0.2, YELLOW, rate=30, shape=(CONE, 1.4, 0), fade=fading(YELLOW, ORANGE)),
         renderer(ADDITIVE), UP),
    ], {"spin": [0, 0, 90]})
    # 2: the strike's impact and the tower pulse: seven systems, one second of bursts.
    e["StrikeBlast"] = several("StrikeBlast", "BlastEffect", [
        ("Flash", system(1.0, False, 0.25, 0.0, 4.0, YELLOW, bursts=[(0, 1)], fade=fading(YELLOW, ORANGE)), renderer(ADDITIVE), None),
        ("Fireball", system(1.0, False, 0.7, 2.0, 1.4, ORANGE, bursts=[(0, 24)], shape=(SPHERE, 0.3, 0),
                            fade=fading(YELLOW, RED), grow=[(0, 0.6), (1, 1.4)]), renderer(ADDITIVE), None),
        ("Sparks", system(1.0, False, 0.6, 6.0, 0.15, YELLOW, bursts=[(0, 30)], shape=(HEMISPHERE, 0.2, 0),
                          fade=fading(YELLOW, ORANGE), gravity=0.5), renderer(ADDITIVE), UP),
        ("Smoke", system(1.0, False, 1.5, 0.8, 1.2, (0.5, 0.48, 0.45, 0.6), bursts=[(0.3, 10)], shape=(HEMISPHERE, 0.5, 0),
                         fade=fading((0.5, 0.48, 0.45)), grow=[(0, 0.5), (1, 2.0)]), renderer(BLENDED), UP),
        ("Debris", system(1.0, False, 0.9, 4.0, 0.15, (0.3, 0.25, 0.2), bursts=[(0, 10)], shape=(HEMISPHERE, 0.3, 0),
                          fade=fading((0.3, 0.25, 0.2)), gravity=1.0), renderer(BLENDED), UP),
        ("Ring", system(1.0, False, 0.4, 0.0, 3.0, ORANGE, bursts=[(0, 1)], fade=fading(ORANGE, RED),
                        grow=[(0, 0.3), (1, 1.6)]), renderer(ADDITIVE, 2), None),
        ("Embers", system(1.0, False, 1.0, 1.5, 0.12, ORANGE, bursts=[(0.05, 20)], shape=(SPHERE, 0.6, 0),
                          fade=fading(YELLOW, RED)), renderer(ADDITIVE), None),
    ])
    e["MineBlast"] = single("MineBlast", 3, [
        ("Burst", system(0.5, False, 0.6, 3.0, 0.9, ORANGE, bursts=[(0, 20)], shape=(HEMISPHERE, 0.2, 0),
                         fade=fading(YELLOW, RED), grow=[(0, 0.6), (1, 1.3)]), renderer(ADDITIVE), UP),
        ("Smoke", system(0.5, False, 1.0, 0.6, 1.0, SMOKE, bursts=[(0, 8)], shape=(HEMISPHERE, 0.4, 0),
                         fade=fading(SMOKE), grow=[(0, 0.5), (1, 1.8)]), renderer(BLENDED), UP),
    ])
    e["DeathPuff"] = single("DeathPuff", 4, [
        ("Puff", system(0.3, False, 0.7, 1.2, 0.7, DUST, bursts=[(0, 14)], shape=(SPHERE, 0.3, 0),
                        fade=fading(DUST), grow=[(0, 0.6), (1, 1.4)]), renderer(BLENDED), None),
    ])
    e["Heal"] = single("Heal", 5, [
        ("Sparkles", system(0.6, False, 0.8, 1.0, 0.25, GREEN, rate=30, shape=(CONE, 0.4, 5),
                            fade=fading(GREEN)), renderer(ADDITIVE), UP),
    ])
    e["MuzzleFlash"] = single("MuzzleFlash", 6, [
        ("Flash", system(0.1, False, 0.12, 0.0, 0.6, YELLOW, bursts=[(0, 1)], fade=fading(YELLOW, ORANGE)), renderer(ADDITIVE), None),
        ("Sparks", system(0.1, False, 0.2, 3.0, 0.1, YELLOW, bursts=[(0, 6)], shape=(CONE, 0.05, 20)), renderer(ADDITIVE), None),
    ])
    # Dust that outlives the effect's 0.3 s run: the effect goes back by its timer.
    e["ImpactGround"] = single("ImpactGround", 7, [
        ("Dust", system(0.3, False, 0.8, 1.5, 0.5, DUST, bursts=[(0, 10)], shape=(HEMISPHERE, 0.2, 0),
                        fade=fading(DUST), grow=[(0, 0.6), (1, 1.4)]), renderer(BLENDED), UP),
    ])
    e["ImpactWater"] = single("ImpactWater", 8, [
        ("Splash", system(0.3, False, 0.6, 2.5, 0.3, WATER, bursts=[(0, 14)], shape=(CONE, 0.1, 25),
                          fade=fading(WATER), gravity=1.0), renderer(ADDITIVE), UP),
    ])
    e["DamageOverTime"] = single("DamageOverTime", 11, [
        ("Flicker", system(1.0, True, 0.5, 0.8, 0.3, ORANGE, rate=20, shape=(SPHERE, 0.3, 0),
                           fade=fading(ORANGE, RED)), renderer(ADDITIVE), None),
    ])
    e["ArmourAura"] = single("ArmourAura", 12, [
        ("Aura", system(1.0, True, 1.0, 0.3, 0.4, STEEL, rate=12, shape=(CONE, 0.6, 0),
                        fade=fading(STEEL, CYAN)), renderer(ADDITIVE), UP),
    ])
    e["RailFlash"] = single("RailFlash", 13, [
        ("Flash", system(0.15, False, 0.2, 0.0, 0.8, CYAN, bursts=[(0, 1)], fade=fading(CYAN)), renderer(ADDITIVE), None),
        ("Sparks", system(0.15, False, 0.3, 4.0, 0.08, CYAN, bursts=[(0, 10)], shape=(CONE, 0.05, 10)), renderer(ADDITIVE), None),
    ])
    # Sized by the caller to the splash radius.
    e["SplashImpact"] = single("SplashImpact", 14, [
        ("Wave", system(0.4, False, 0.5, 0.0, 1.0, ORANGE, bursts=[(0, 1)], fade=fading(ORANGE, RED),
                        grow=[(0, 0.2), (1, 1.0)]), renderer(ADDITIVE, 2), None),
        ("Burst", system(0.4, False, 0.5, 2.0, 0.4, YELLOW, bursts=[(0, 12)], shape=(HEMISPHERE, 0.2, 0),
                         fade=fading(YELLOW, RED)), renderer(ADDITIVE), UP),
    ])
    # A mob's splash as it wades in. Nothing stops it, so it does not loop: the pool takes it
    # back 0.6 s after its start, its last ripples fading.
    e["WaterWake"] = single("WaterWake", 15, [
        ("Ripples", system(0.5, False, 1.0, 0.2, 0.5, WATER, rate=8, fade=fading(WATER),
                           grow=[(0, 0.3), (1, 1.2)], local=False), renderer(ADDITIVE, 2), None),
    ])
    # 16: the marker's bolt, a head and a trail, each with its renderer; it travels until it
    # arrives, so it loops.
    bolt = single("MarkerBolt", 16, [
        ("Head", system(1.0, True, 0.2, 0.0, 0.6, VIOLET, rate=40, fade=fading(VIOLET)), renderer(ADDITIVE), None),
        ("Trail", system(1.0, True, 0.5, 0.2, 0.3, VIOLET, rate=60, shape=(SPHERE, 0.1, 0), fade=fading(VIOLET, CYAN),
                         grow=[(0, 1.0), (1, 0.2)], local=False), renderer(ADDITIVE), None),
    ], script="TravellingEffect")
    bolt[0]["components"][3].update({"firstRenderer": "MarkerBolt", "secondRenderer": "MarkerBolt/Trail"})
    e["MarkerBolt"] = bolt
    e["MarkerArrival"] = single("MarkerArrival", 17, [
        ("Burst", system(0.4, False, 0.5, 2.5, 0.35, VIOLET, bursts=[(0, 18)], shape=(SPHERE, 0.2, 0),
                         fade=fading(VIOLET, CYAN)), renderer(ADDITIVE), None),
    ])
    return e


def material(shader):
    return {
        "m_Shader": {"asset": shader},
        "m_SavedProperties": {"m_TexEnvs": {"_MainTex": {"m_Texture": {"asset": "Materials/Particle.png"},
                                                         "m_Scale": [1, 1], "m_Offset": [0, 0]}}},
    }


def particle_png(size=32):
    """A white dot whose alpha falls off smoothly to the edge."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            d = math.hypot((x + 0.5) / size * 2 - 1, (y + 0.5) / size * 2 - 1)
            a = max(0.0, 1.0 - d) ** 1.5
            row.append((255, 255, 255, int(round(a * 255))))
        rows.append(row)
    return png(size, size, rows)


def dumps(value, indent=0, width=110):
    """JSON with short objects and lists on one line."""
    flat = json.dumps(value)
    if len(flat) + indent <= width or not isinstance(value, (dict, list)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        items = [pad + dumps(v, indent + 2, width) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k) + ": " + dumps(v, indent + 2, width) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def write(relative, text):
    path = os.path.join(PROJECT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(text if isinstance(text, bytes) else text.encode("utf-8"))


def main():
    for name, objects in effects().items():
        write("Resources/Prefabs/Effects/%s.prefab" % name, dumps({"objects": objects}) + "\n")
    write("Materials/ParticleAdditive.mat", dumps(material("Shaders/ParticleAdditive.shader")) + "\n")
    write("Materials/ParticleAlphaBlended.mat", dumps(material("Shaders/ParticleAlphaBlended.shader")) + "\n")
    write("Materials/Particle.png", particle_png())


if __name__ == "__main__":
    main()
