#!/usr/bin/env python3
"""Checks that every clip the scenes name is a sound the build makes.

    tools/check_sounds.py SOUNDS_DIR     exit 0 when every audio source's clip in scenes/ (and every clip of
                                         a hit-sound list) has SOUNDS_DIR/CLIP.wav, else 1 with the misses

A clip with no sound plays nothing in the window, silently but for one log line; a new clip name needs a
recipe in tools/sounds/make_sounds.cpp (or an existing sound's name). Standard library only.
"""
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def clips(node, found):
    """Every clip an audio source or a hit-sound list in this JSON value names."""
    if isinstance(node, dict):
        fields = node.get("fields") if isinstance(node.get("fields"), dict) else {}
        if node.get("class") == "AudioSource" and isinstance(fields.get("clip"), str) and fields["clip"]:
            found.add(fields["clip"])
        hits = fields.get("HitSound")
        if isinstance(hits, list):
            found.update(h for h in hits if isinstance(h, str) and h)
        for v in node.values():
            clips(v, found)
    elif isinstance(node, list):
        for v in node:
            clips(v, found)


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    sounds = sys.argv[1]
    made = {f[:-4] for f in os.listdir(sounds) if f.endswith(".wav")} if os.path.isdir(sounds) else set()
    missing = {}
    scenes = os.path.join(ROOT, "scenes")
    for folder, _, files in os.walk(scenes):
        for name in sorted(files):
            if not name.endswith(".json"):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                found = set()
                clips(json.load(f), found)
            for clip in found - made:
                missing.setdefault(clip, []).append(os.path.relpath(path, ROOT))
    for clip, where in sorted(missing.items()):
        print(f"clip '{clip}' ({', '.join(sorted(where))}) has no sound in {sounds}; add a recipe to "
              f"tools/sounds/make_sounds.cpp or use a sound that is made", file=sys.stderr)
    print(f"sounds: {len(made)} made, " + (f"{len(missing)} clips without one" if missing else "every clip has one"))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
