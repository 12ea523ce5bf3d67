#!/usr/bin/python3
"""Renders the Melvox skin: every image file the controls load below the
module image folder.

    /usr/bin/python3 melvox/skin/generate.py OUT_FOLDER [--list]

The build runs it into <bin>/bitmap (beside Melvox.dll). Each module in art/
is one control family and lists its files in ART (a list of skinlib.Art);
modules are found by name, so a new family is a new file there.
"""
import importlib
import os
import pkgutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import art  # noqa: E402


def all_art():
    found = []
    for info in sorted(pkgutil.iter_modules(art.__path__), key=lambda i: i.name):
        if info.name.startswith("_"):
            continue
        module = importlib.import_module("art." + info.name)
        for item in getattr(module, "ART", []):
            found.append((info.name, item))
    return found


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    out = argv[1]
    items = all_art()
    seen = {}
    for family, item in items:
        for p in item.paths():
            key = p.lower()
            if key in seen:
                print("skin: %s is drawn by both %s and %s" % (p, seen[key], family), file=sys.stderr)
                return 1
            seen[key] = family
    if "--list" in argv:
        for family, item in items:
            print("%s\t%s\t%dx%d" % (family, item.path, item.w, item.h))
        return 0
    for _, item in items:
        item.render(out)
    print("skin: %d files in %s" % (len(seen), out))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
