# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds the game's models into assets/models/*.glb with Blender in background mode.

    blender -b --factory-startup --python-exit-code 1 --python tools/models/build.py -- [NAME...]
        [--out DIR] [--preview DIR]

Every module here named *_models.py holds a MODELS table: model name -> a function that
builds that model into the empty scene it is given (see kit.py for the conventions). With
names, only those are built. --preview also renders each model to DIR/NAME.png, three
quarters from the front, to look at without starting the game.
"""

import importlib
import os
import sys

import bpy

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)

import kit  # noqa: E402


def all_models():
    table = {}
    for f in sorted(os.listdir(HERE)):
        if f.endswith("_models.py"):
            mod = importlib.import_module(f[:-3])
            for name, fn in mod.MODELS.items():
                if name in table:
                    raise SystemExit(f"model {name} is built by two modules")
                table[name] = fn
    return table


def main(argv):
    out = os.path.join(HERE, "..", "..", "assets", "models")
    preview = None
    names = []
    it = iter(argv)
    for a in it:
        if a == "--out":
            out = next(it)
        elif a == "--preview":
            preview = next(it)
        else:
            names.append(a)
    table = all_models()
    unknown = [n for n in names if n not in table]
    if unknown:
        raise SystemExit("unknown model(s): " + ", ".join(unknown) + "; known: " + ", ".join(sorted(table)))
    os.makedirs(out, exist_ok=True)
    for name in names or sorted(table):
        kit.reset()
        table[name]()
        kit.finish()
        path = os.path.join(out, name + ".glb")
        kit.export(path)
        print(f"model {name}: {os.path.getsize(path)} bytes", flush=True)
        if preview:
            os.makedirs(preview, exist_ok=True)
            kit.render_preview(os.path.join(preview, name + ".png"))


main(sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else [])
