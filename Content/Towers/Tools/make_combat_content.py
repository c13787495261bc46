#!/usr/bin/env python3
"""Writes the towers' and projectiles' content: one prefab per tower type
(Resources/Prefabs/Towers/<type>.prefab) and per projectile type
(Resources/Prefabs/Projectiles/<type>.prefab) built from primitive meshes, their materials
and the short fire and hit sounds. Run from anywhere; it writes beside the project."""
import json
import math
import os
import struct
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TOWERS = os.path.join(ROOT, "Resources", "Prefabs", "Towers")
PROJECTILES = os.path.join(ROOT, "Resources", "Prefabs", "Projectiles")

# type, class, projectile type, base colour, top mesh
TOWER_TYPES = [
    ("Gun", "TurretTower", 1, [0.45, 0.45, 0.5, 1], "Cube"),
    ("GunTwin", "TurretTower", 1, [0.35, 0.4, 0.55, 1], "Cube"),
    ("Rail", "TurretTower", 5, [0.25, 0.3, 0.6, 1], "Cylinder"),
    ("Mortar", "BaseTower", 0, [0.5, 0.4, 0.3, 1], "Cylinder"),
    ("MortarHeavy", "BaseTower", 4, [0.45, 0.3, 0.2, 1], "Cylinder"),
    ("Quake", "BaseTower", 2, [0.6, 0.45, 0.2, 1], "Sphere"),
    ("Frost", "ChargingTower", 3, [0.55, 0.75, 0.9, 1], "Sphere"),
    ("FrostTwin", "ChargingTower", 3, [0.45, 0.7, 0.95, 1], "Sphere"),
    ("Storm", "TurretTower", 2, [0.5, 0.35, 0.6, 1], "Capsule"),
]

# type, mesh, scale, colour, speed; type 3 carries a particle system
PROJECTILE_TYPES = [
    ("Shell", "Sphere", 0.25, [0.2, 0.2, 0.2, 1], 6.0),
    ("Bullet", "Sphere", 0.12, [0.9, 0.8, 0.3, 1], 18.0),
    ("Rocket", "Capsule", 0.2, [0.8, 0.3, 0.2, 1], 8.0),
    ("RailSlug", None, 0.3, [0.6, 0.85, 1.0, 1], 12.0),
    ("HeavyShell", "Sphere", 0.35, [0.15, 0.15, 0.15, 1], 5.0),
    ("Burst", "Cube", 0.2, [0.4, 0.5, 0.95, 1], 14.0),
]


def ref(path):
    return {"asset": path}


def material(folder, name):
    return ref("Resources/Prefabs/%s/Materials/%s.mat" % (folder, name))


def shape(name, parent, mesh, at, scale, mat):
    return {"name": name, "parent": parent,
            "components": [{"class": "Transform", "m_LocalPosition": at, "m_LocalScale": scale},
                           {"class": "MeshFilter", "m_Mesh": {"builtin": mesh}},
                           {"class": "MeshRenderer", "m_Materials": [mat]}]}


def tower(index, name, kind, projectile, top):
    mat = material("Towers", name)
    turret = kind == "TurretTower"
    # A turret's muzzle sits on its pitch pivot, which sits on its yaw pivot.
    muzzle_parent = name + "/Yaw/Pitch" if turret else name
    script = {"script": kind, "towerType": index, "projectileType": projectile, "muzzle": muzzle_parent + "/Muzzle",
              "fireSound": ref("Resources/Prefabs/Towers/Sounds/Fire.wav"), "fireVolume": 0.7}
    if turret:
        script["yawPivot"] = name + "/Yaw"
        script["pitchPivot"] = name + "/Yaw/Pitch"
        # Quick enough to follow a mob across its range.
        for speed in ("yawRestSpeed", "yawAimSpeed", "pitchRestSpeed", "pitchAimSpeed"):
            script[speed] = 360
    objects = [
        {"name": name, "components": [{"class": "Transform"},
                                      {"class": "BoxCollider", "m_IsTrigger": False, "m_Center": [0, 0.6, 0], "m_Size": [1.2, 1.2, 1.2]},
                                      script]},
        shape("Base", name, "Cylinder", [0, 0.25, 0], [1.0, 0.25, 1.0], mat),
    ]
    if turret:
        objects += [
            {"name": "Yaw", "parent": name, "components": [{"class": "Transform", "m_LocalPosition": [0, 0.7, 0]}]},
            {"name": "Pitch", "parent": name + "/Yaw", "components": [{"class": "Transform"}]},
            shape("Head", name + "/Yaw/Pitch", top, [0, 0, 0], [0.5, 0.35, 0.5], mat),
            shape("Barrel", name + "/Yaw/Pitch", "Cylinder", [0, 0, 0.4], [0.12, 0.3, 0.12], mat),
            {"name": "Muzzle", "parent": name + "/Yaw/Pitch", "components": [{"class": "Transform", "m_LocalPosition": [0, 0, 0.75]}]},
        ]
    else:
        objects += [
            shape("Head", name, top, [0, 0.75, 0], [0.6, 0.5, 0.6], mat),
            {"name": "Muzzle", "parent": name, "components": [{"class": "Transform", "m_LocalPosition": [0, 1.2, 0]}]},
        ]
    return {"objects": objects}


def particles(colour):
    red, green, blue, alpha = (int(round(c * 255)) for c in colour)
    rgba = red | (green << 8) | (blue << 16) | (alpha << 24)
    return {"class": "ParticleSystem", "lengthInSec": 1.0, "looping": True, "playOnAwake": True, "moveWithTransform": True,
            "randomSeed": 0,
            "InitialModule": {"startLifetime": {"scalar": 0.4}, "startSpeed": {"scalar": 0.2}, "startSize": {"scalar": 0.5},
                              "startColor": {"minMaxState": 0, "maxColor": {"rgba": rgba}}, "gravityModifier": 0.0,
                              "maxNumParticles": 50},
            "EmissionModule": {"rate": {"scalar": 30.0}},
            "ShapeModule": {"enabled": True, "type": 0, "radius": 0.1, "angle": 0}}


def projectile(index, name, mesh, scale, speed):
    script = {"script": "ParticleProjectile" if mesh is None else "Projectile", "projectileType": index, "speed": speed,
              "hitSound": ref("Resources/Prefabs/Projectiles/Sounds/Hit.wav"), "hitVolume": 0.6}
    components = [{"class": "Transform"}]
    objects = [{"name": name, "components": components}]
    if mesh is None:
        components.append(particles(PROJECTILE_TYPES[index][3]))
        components.append({"class": "ParticleSystemRenderer", "m_Materials": [ref("Materials/ParticleAdditive.mat")], "m_RenderMode": 0})
        script["particles"] = name
    else:
        objects.append(shape("Shape", name, mesh, [0, 0, 0], [scale, scale, scale], material("Projectiles", name)))
    components.append(script)
    return {"objects": objects}


def sound(path, start, fall, seconds):
    rate = 22050
    frames = []
    for i in range(int(rate * seconds)):
        t = i / rate
        amplitude = 0.5 * (1 - t / seconds)
        frames.append(int(32767 * amplitude * math.sin(2 * math.pi * (start - fall * t) * t)))
    os.makedirs(os.path.dirname(path), exist_ok=True)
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


def colour_material(path, colour):
    write(path, {"m_Shader": {"builtin": "Diffuse"}, "m_SavedProperties": {"m_Colors": {"_Color": colour}}})


def main():
    for index, (name, kind, shot, colour, top) in enumerate(TOWER_TYPES):
        write(os.path.join(TOWERS, name + ".prefab"), tower(index, name, kind, shot, top))
        colour_material(os.path.join(TOWERS, "Materials", name + ".mat"), colour)
    for index, (name, mesh, scale, colour, speed) in enumerate(PROJECTILE_TYPES):
        write(os.path.join(PROJECTILES, name + ".prefab"), projectile(index, name, mesh, scale, speed))
        if mesh is not None:
            colour_material(os.path.join(PROJECTILES, "Materials", name + ".mat"), colour)
    sound(os.path.join(TOWERS, "Sounds", "Fire.wav"), 900, 1800, 0.12)
    sound(os.path.join(PROJECTILES, "Sounds", "Hit.wav"), 220, 300, 0.2)


if __name__ == "__main__":
    main()
