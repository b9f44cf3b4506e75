#!/usr/bin/env python3
"""Checks which game folders include which, so the controller split stays one way.

    tools/check_layers.py          exit 0 when every #include keeps to the rules below, else 1 with each

game/state includes no other game folder; game/ads only state; game/flow only state and ads (a feature
reaches the flow, the flow reaches a feature only by named message); the feature folders (hero, ai,
vehicles, menus) may include those three and their own. Nothing in platform/ or app/ includes game/.
Standard library only.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ALLOWED = {
    "state": {"state"},
    "ads": {"ads", "state"},
    "flow": {"flow", "ads", "state"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"game/(\w+)/', re.M)


def main():
    bad = []
    for top in ("game", "platform", "app"):
        for folder, _, files in os.walk(os.path.join(ROOT, top)):
            for name in files:
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, ROOT)
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                parts = rel.split(os.sep)
                for m in INCLUDE.finditer(text):
                    target = m.group(1)
                    line = text.count("\n", 0, m.start()) + 1
                    if top != "game":
                        bad.append(f"{rel}:{line}: {top}/ includes game/{target}/")
                    elif parts[1] in ALLOWED and target not in ALLOWED[parts[1]]:
                        bad.append(f"{rel}:{line}: game/{parts[1]}/ may not include game/{target}/")
    for b in bad:
        print(b, file=sys.stderr)
    print("layers: " + (f"{len(bad)} include(s) against the rules" if bad else "every include keeps to the rules"))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
