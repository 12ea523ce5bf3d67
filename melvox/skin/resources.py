#!/usr/bin/python3
"""Renders the pictures that live in the resource module (MelvoxRC.dll)
rather than in the image folder:

    /usr/bin/python3 melvox/skin/resources.py OUT_FOLDER

Each art module may list them in RESOURCES (objects with name, w, h, draw and
form "bmp" or "png"); the resource scripts of melvoxrc/ name the files.
"""
import importlib
import os
import pkgutil
import struct
import sys

import cairo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import art  # noqa: E402


def write_bmp(surface, path):
    """A bottom-up 24-bit Windows bitmap of an opaque cairo surface."""
    w, h = surface.get_width(), surface.get_height()
    data, stride = surface.get_data(), surface.get_stride()
    row = (w * 3 + 3) & ~3
    pixels = bytearray()
    for y in range(h - 1, -1, -1):
        line = bytearray()
        for x in range(w):
            i = y * stride + x * 4
            line += bytes((data[i], data[i + 1], data[i + 2]))  # cairo keeps B, G, R, A
        pixels += line + bytes(row - len(line))
    header = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", 14 + len(header) + len(pixels), 0, 0, 14 + len(header)))
        f.write(header)
        f.write(pixels)


def render(item, out):
    fmt = cairo.FORMAT_ARGB32 if item.form == "png" else cairo.FORMAT_RGB24
    surface = cairo.ImageSurface(fmt, item.w, item.h)
    ctx = cairo.Context(surface)
    item.draw(ctx, item.w, item.h)
    surface.flush()
    target = os.path.join(out, item.name)
    if item.form == "png":
        surface.write_to_png(target)
    else:
        write_bmp(surface, target)


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    out = argv[1]
    os.makedirs(out, exist_ok=True)
    count = 0
    for info in sorted(pkgutil.iter_modules(art.__path__), key=lambda i: i.name):
        if info.name.startswith("_"):
            continue
        module = importlib.import_module("art." + info.name)
        for item in getattr(module, "RESOURCES", []):
            render(item, out)
            count += 1
    print("resources: %d pictures in %s" % (count, out))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
