# SPDX-License-Identifier: GPL-3.0-or-later
"""Objects of a scene file and their YAML text (docs/scene-files.md).

An object is an `O`; a component is a plain dict whose first key is `type`. The text is
written by hand rather than by a YAML library so that the files stay in the layout a level
designer reads: one object per block, small components on one line.
"""

import re

WIDTH = 100


def num(v):
    if isinstance(v, bool):
        return "true" if v else "false"
    if isinstance(v, int):
        return str(v)
    s = f"{v:.3f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


_PLAIN = re.compile(r"^[A-Za-z_/.][A-Za-z0-9_ ./()-]*$")
_RESERVED = {"true", "false", "null", "yes", "no", "on", "off", "~"}


def text(s, force=False):
    if not force and _PLAIN.match(s) and s.lower() not in _RESERVED and not s.endswith(" "):
        return s
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


class Quoted(str):
    """A text that is always written in quotes (labels, bindings)."""


class Rows(list):
    """Rows of numbers written as one block of text, a row a line (the copies of a
    Scatter): one scalar for the loader however long the list."""


def value(v):
    if isinstance(v, Quoted):
        return text(v, force=True)
    if isinstance(v, str):
        return text(v)
    if v is None:
        return "null"
    if isinstance(v, (list, tuple)):
        return "[" + ", ".join(value(x) for x in v) + "]"
    return num(v)


def flat(v):
    """Whether a value fits on a line of a flow mapping."""
    if isinstance(v, (list, tuple)):
        return all(not isinstance(x, (list, tuple, dict)) for x in v) and len(v) <= 8
    return not isinstance(v, dict)


class O:
    """A scene object (or a template's root)."""

    def __init__(self, name=None, *, tag=None, active=None, pos=None, rot=None, scale=None,
                 use=None, comps=None, children=None, grid=None, note=None):
        self.name = name
        self.tag = tag
        self.active = active
        self.pos = pos
        self.rot = rot
        self.scale = scale
        self.use = use
        self.comps = list(comps or [])
        self.children = list(children or [])
        self.grid = grid
        self.note = note

    def add(self, *objs):
        for o in objs:
            if o is None:
                continue
            if isinstance(o, (list, tuple)):
                self.add(*o)
            else:
                self.children.append(o)
        return self

    def find(self, name):
        for c in self.children:
            if c.name == name:
                return c
        raise KeyError(name)


def comp_lines(c, ind):
    p = " " * ind
    items = list(c.items())
    if all(flat(v) for _, v in items):
        line = p + "- { " + ", ".join(f"{k}: {value(v)}" for k, v in items) + " }"
        if len(line) <= WIDTH:
            return [line]
    out = []
    first = True
    for k, v in items:
        lead = p + ("- " if first else "  ")
        first = False
        if isinstance(v, Rows):
            out.append(f"{lead}{k}: |")
            out.extend(f"{p}    " + " ".join(num(x) for x in row) for row in v)
        elif isinstance(v, (list, tuple)) and v and isinstance(v[0], (list, tuple)):
            out.append(f"{lead}{k}:")
            out.extend(f"{p}    - {value(x)}" for x in v)
        elif isinstance(v, (list, tuple)) and len(lead + k + value(v)) + 2 > WIDTH:
            out.append(f"{lead}{k}:")
            out.extend(f"{p}    - {value(x)}" for x in v)
        else:
            out.append(f"{lead}{k}: {value(v)}")
    return out


def _head(o, with_name=True):
    head = []
    if with_name and o.name is not None:
        head.append(("name", o.name))
    if o.use is not None:
        head.append(("use", o.use))
    if o.tag is not None:
        head.append(("tag", o.tag))
    if o.active is not None:
        head.append(("active", o.active))
    for k, v in (("position", o.pos), ("rotation", o.rot), ("scale", o.scale)):
        if v is not None:
            head.append((k, list(v)))
    return head


def map_lines(o, ind, with_name=True):
    """The object as a YAML mapping whose keys start at column `ind`."""
    p = " " * ind
    out = []
    for k, v in _head(o, with_name):
        out.append(f"{p}{k}: {value(v)}")
    if o.comps:
        out.append(p + "components:")
        for c in o.comps:
            out.extend(comp_lines(c, ind + 2))
    if o.grid:
        g = o.grid
        out.append(p + "grid:")
        out.append(p + f"  count: {value(g['count'])}")
        if "spacing" in g:
            out.append(p + f"  spacing: {value(g['spacing'])}")
        cell = g["cell"]
        one = _one_line(cell)
        if one:
            out.append(p + "  cell: " + one)
        else:
            out.append(p + "  cell:")
            out.extend(map_lines(cell, ind + 4))
    if o.children:
        out.append(p + "children:")
        for ch in o.children:
            out.extend(obj_lines(ch, ind + 2))
    return out


def _one_line(o):
    if o.comps or o.children or o.grid:
        return None
    return "{ " + ", ".join(f"{k}: {value(v)}" for k, v in _head(o)) + " }"


def obj_lines(o, ind):
    """The object as an item of a YAML sequence at column `ind`."""
    p = " " * ind
    one = _one_line(o)
    if one:
        line = p + "- " + one
        if o.note:
            line += "   # " + o.note
        if len(line) <= WIDTH + 20:
            return [line]
    body = map_lines(o, ind + 2)
    body[0] = p + "- " + body[0][ind + 2:] + (("   # " + o.note) if o.note else "")
    return body


def template_lines(name, o, ind=2):
    """A template: `Name:` and the object's keys (its name is the template's)."""
    p = " " * ind
    head = f"{p}{text(name)}:" + (f"   # {o.note}" if o.note else "")
    body = map_lines(o, ind + 2, with_name=False)
    if not body:
        return [head + " {}"]
    return [head] + body
