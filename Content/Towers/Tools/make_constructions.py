#!/usr/bin/env python3
"""Writes the map's construction prefabs and their materials.

One prefab per construction kind under Resources/Prefabs/Constructions/, named as its member:
the build site (a flat pad whose collider lies on the ground layer, so a press on it reaches
it), the income post (a pillar with an active and an inactive look and the height of its bar)
and the trap (a plate as its inactive look and a crackling particle system as its active one).
Run it again after changing one; its output is committed with it.
"""
import json
import os

PROJECT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GROUND_LAYER = 8
FOLDER = "Resources/Prefabs/Constructions/"
MATERIALS = FOLDER + "Materials/"
COLOURS = {
    "Site": (0.55, 0.5, 0.4, 1),
    "PostOn": (0.95, 0.8, 0.2, 1),
    "PostOff": (0.35, 0.33, 0.3, 1),
    "Trap": (0.3, 0.35, 0.45, 1),
}


def write(path, text):
    full = os.path.join(PROJECT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as out:
        out.write(text)


def material(colour):
    return json.dumps({"m_Shader": {"builtin": "Diffuse"},
                       "m_SavedProperties": {"m_Colors": {"_Color": list(colour)}}}, indent=1) + "\n"


def shape(name, parent, mesh, position, scale, colour, active=True):
    made = {"name": name, "parent": parent, "components": [
        {"class": "Transform", "m_LocalPosition": position, "m_LocalScale": scale},
        {"class": "MeshFilter", "m_Mesh": {"builtin": mesh}},
        {"class": "MeshRenderer", "m_Materials": [{"asset": MATERIALS + colour + ".mat"}]}]}
    if not active:
        made["active"] = False
    return made


def build_site():
    return {"objects": [
        {"name": "BuildSite", "layer": GROUND_LAYER, "components": [
            {"class": "Transform"},
            {"class": "BoxCollider", "m_Size": [1.6, 0.2, 1.6], "m_Center": [0, 0.1, 0]},
            {"script": "BuildSite"}]},
        shape("Pad", "BuildSite", "Cylinder", [0, 0.05, 0], [1.4, 0.05, 1.4], "Site")]}


def income_marker():
    return {"objects": [
        {"name": "IncomeMarker", "components": [
            {"class": "Transform"},
            {"class": "BoxCollider", "m_Size": [1.0, 1.6, 1.0], "m_Center": [0, 0.8, 0]},
            {"script": "IncomeMarker", "activeLook": "IncomeMarker/On", "inactiveLook": "IncomeMarker/Off",
             "barOffset": [0, 2.0, 0]}]},
        shape("On", "IncomeMarker", "Cylinder", [0, 0.75, 0], [0.6, 0.75, 0.6], "PostOn", active=False),
        shape("Off", "IncomeMarker", "Cylinder", [0, 0.75, 0], [0.6, 0.75, 0.6], "PostOff")]}


def trap_marker():
    sparks = {"name": "Sparks", "parent": "TrapMarker", "active": False, "components": [
        {"class": "Transform", "m_LocalPosition": [0, 0.1, 0]},
        {"class": "ParticleSystem", "lengthInSec": 1.0, "looping": True, "playOnAwake": False,
         "moveWithTransform": True, "randomSeed": 0,
         "InitialModule": {"startLifetime": {"scalar": 0.4}, "startSpeed": {"scalar": 1.0},
                           "startSize": {"scalar": 0.25},
                           "startColor": {"minMaxState": 0, "maxColor": {"rgba": 4294924735}},
                           "gravityModifier": 0.0, "maxNumParticles": 60},
         "EmissionModule": {"rate": {"scalar": 30}, "m_BurstCount": 0},
         "ShapeModule": {"enabled": True, "type": 0, "radius": 0.8, "angle": 0}},
        {"class": "ParticleSystemRenderer", "m_Materials": [{"asset": "Materials/ParticleAdditive.mat"}],
         "m_RenderMode": 0}]}
    return {"objects": [
        {"name": "TrapMarker", "components": [
            {"class": "Transform"},
            {"class": "BoxCollider", "m_Size": [2.0, 0.3, 2.0], "m_Center": [0, 0.15, 0]},
            {"script": "TrapMarker", "activeEffect": "TrapMarker/Sparks", "inactiveLook": "TrapMarker/Plate"}]},
        shape("Plate", "TrapMarker", "Cylinder", [0, 0.05, 0], [1.8, 0.05, 1.8], "Trap"),
        sparks]}


def main():
    for name, colour in COLOURS.items():
        write(MATERIALS + name + ".mat", material(colour))
    for name, prefab in (("BuildSite", build_site()), ("IncomeMarker", income_marker()),
                         ("TrapMarker", trap_marker())):
        write(FOLDER + name + ".prefab", json.dumps(prefab, indent=1) + "\n")


if __name__ == "__main__":
    main()
