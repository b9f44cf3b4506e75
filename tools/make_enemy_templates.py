#!/usr/bin/env python3
"""Writes the enemy kinds of the story levels as templates: scenes/templates/IceMonster.json, Orc.json,
Punk.json and Gangster.json, each the hand-written scenes/templates/Brawler.json in its own build and colours,
and Mobster.json, a gangster made from the character kit's AI enemy (scenes/templates/Enemy2.json).

    tools/make_enemy_templates.py         writes them into scenes/templates/ beside this tool's repository
    tools/make_enemy_templates.py DIR     writes them into DIR/templates/ instead

A kind changes only how its base looks and how much room it takes: the rig's proportions, its four
material slots (what the parts named "Suit", "Skin", "Trim" and "Hair" wear), the capsule and the
navigation agent's size, and the health bar's height over its head. Its fight (health, reach, rhythm, hit
boxes) stays its base's. Standard library only.
"""
import copy
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from scene_json import dump  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TEMPLATES = os.path.join(ROOT, "scenes", "templates")

# kind: (base template, height in metres, build, head size, materials for the slots Suit, Skin, Trim, Hair)
GANGSTER = (1.85, 1.2, 1.0, ["Gangster suit", "Skin", "Hair black", "Hair black"])
KINDS = {
    "IceMonster": ("Brawler", 2.3, 1.55, 0.9, ["Ice hide", "Ice", "Ice dark", "Ice crest"]),
    "Orc": ("Brawler", 2.05, 1.7, 1.15, ["Orc", "Orc skin", "Leather", "Hair black"]),
    "Punk": ("Brawler", 1.75, 0.95, 1.0, ["Punk jacket", "Skin", "Studs", "Punk hair"]),
    "Gangster": ("Brawler", *GANGSTER),
    "Mobster": ("Enemy2", *GANGSTER),  # a gangster as the character kit fights
}

FEET = 1.0      # the brawler's origin stands this far above its feet (its body is a metre below it)
BAR_GAP = 0.45  # the health bar floats this far over the top of the head
RADIUS = 0.45   # a capsule's radius at a build of 1.25


def comp_of(o, cls):
    return next(c for c in o["components"] if c["class"] == cls)


def child_of(o, name):
    return next(c for c in o["children"] if c.get("name") == name)


def kind(base, name, height, build, head, materials):
    t = copy.deepcopy(base)
    t["name"] = name
    comp_of(t, "SkinnedMeshRenderer")["fields"]["materials"] = materials
    comp_of(t, "Rig")["fields"].update(height=height, build=build, headSize=head)
    radius = round(max(0.35, RADIUS * build / 1.25), 2)
    comp_of(t, "CapsuleCollider")["fields"].update(radius=radius, height=height,
                                                   center=[0, round(height / 2 - FEET, 3), 0])
    comp_of(t, "NavAgent")["fields"].update(radius=radius, height=height)
    child_of(t, "HealthBar")["position"] = [0, round(height - FEET + BAR_GAP, 3), 0]
    return t


def main():
    out_dir = os.path.join(sys.argv[1], "templates") if len(sys.argv) > 1 else os.path.join(ROOT, "scenes",
                                                                                             "templates")
    bases = {}
    for name, (base, height, build, head, materials) in KINDS.items():
        if base not in bases:
            with open(os.path.join(TEMPLATES, base + ".json"), encoding="utf-8") as f:
                bases[base] = json.load(f)
        path = os.path.join(out_dir, name + ".json")
        with open(path, "w", encoding="utf-8") as f:
            f.write(dump(kind(bases[base], name, height, build, head, materials)))
        print(f"wrote {path}")


if __name__ == "__main__":
    main()
