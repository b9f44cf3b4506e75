#!/usr/bin/env python3
"""Runs every scene generator into a temporary folder and compares what it writes with the committed scenes.

    tools/check_scenes.py          exit 0 when scenes/ is what the generators make, else 1 with the files

A generated scene is committed so it can be read and diffed; this keeps the committed file and its
generator in step (a layout edited without running the tool, or a scene edited by hand, fails here).
Standard library only.
"""
import difflib
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

ENEMY_KINDS = ("IceMonster", "Orc", "Punk", "Gangster", "Mobster")  # tools/make_enemy_templates.py
# (generator, its argument: a folder or a file below the output folder, the files it makes)
GENERATORS = [
    ("make_menu_scenes.py", "", ["MainMenu.json", "ModeSelection.json", "LevelSelection.json",
                                 "VehicleSelection.json"]),
    ("make_gameplay_scene.py", "GamePlay.json", ["GamePlay.json"]),
    ("make_city.py", "templates/City.json", ["templates/City.json"]),
    ("make_enemy_templates.py", "", [f"templates/{k}.json" for k in ENEMY_KINDS]),
    # Pictures: every file it writes in these folders, and the committed folders hold no others.
    ("make_images.py", "", ["sprites/", "textures/"]),
    ("make_job_templates.py", "templates", ["templates/" + n + ".json" for n in
                                            ("TaxiPassenger", "BusPassenger", "AmbulancePassenger", "Garbage",
                                             "PolicePassenger", "TaxiDestination", "BusDestination",
                                             "HospitalDestination", "GarbageDestination", "PoliceDestination",
                                             "SchoolBus", "Ambulance", "GarbageTruck", "PoliceCar", "Walker")]),
    ("make_robots.py", "templates", ["templates/" + n + ".json" for n in
                                     ("RobotRig", "GorillaRig", "Robot", "RobotGorilla", "RobotSentry",
                                                         "SpyDrone", "LaserShot")]),
]


def expand(out, made):
    """The files a generator's list names: folders (ending in /) stand for every file in them."""
    files = []
    for name in made:
        if not name.endswith("/"):
            files.append(name)
            continue
        folder = os.path.join(out, name)
        files += [name + f for f in sorted(os.listdir(folder))] if os.path.isdir(folder) else []
        committed = os.path.join(ROOT, "scenes", name)
        files += [name + f for f in sorted(os.listdir(committed)) if os.path.isdir(committed)
                  and not os.path.exists(os.path.join(folder, f))]
    return files


def main():
    bad = []
    with tempfile.TemporaryDirectory() as out:
        os.makedirs(os.path.join(out, "templates"))
        for tool, arg, made in GENERATORS:
            run = subprocess.run([sys.executable, os.path.join(ROOT, "tools", tool), os.path.join(out, arg)],
                                 capture_output=True, text=True, env={**os.environ, "PYTHONDONTWRITEBYTECODE": "1"})
            if run.returncode != 0:
                bad.append(f"tools/{tool} failed:\n{run.stderr.strip()}")
                continue
            for name in expand(out, made):
                fresh_path = os.path.join(out, name)
                committed_path = os.path.join(ROOT, "scenes", name)
                if not os.path.exists(fresh_path):
                    bad.append(f"scenes/{name} is not made by tools/{tool}; remove it or run the tool")
                    continue
                if not os.path.exists(committed_path):
                    bad.append(f"scenes/{name} is not committed; run tools/{tool}")
                    continue
                if not name.endswith(".json"):
                    with open(fresh_path, "rb") as a, open(committed_path, "rb") as b:
                        if a.read() != b.read():
                            bad.append(f"scenes/{name} differs from what tools/{tool} draws; run it and commit")
                    continue
                with open(fresh_path, encoding="utf-8") as f:
                    fresh = f.read().splitlines(keepends=True)
                with open(committed_path, encoding="utf-8") as f:
                    committed = f.read().splitlines(keepends=True)
                if fresh != committed:
                    diff = difflib.unified_diff(committed, fresh, f"scenes/{name}", f"tools/{tool}", n=1)
                    shown = "".join(list(diff)[:40])
                    bad.append(f"scenes/{name} differs from what tools/{tool} writes; run it and commit both:\n"
                               f"{shown}")
    for b in bad:
        print(b, file=sys.stderr)
    print("scenes: " + ("out of step with their generators" if bad else "the generators' output"))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
