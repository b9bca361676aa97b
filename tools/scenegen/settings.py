# SPDX-License-Identifier: GPL-3.0-or-later
"""The settings screen's content: the Settings scene ("Settings", opened by the main
menu's gear) and the same panel as an overlay of a gameplay scene's pause menu.

Three columns in the 1280 x 720 reference screen: Sound and Controls; Display, Graphics
and Game; the key and gamepad bindings. Every row is a caption and a button that changes
its value (or - and + beside a value); the Settings script writes the values each frame.
"""

from emit import O, Quoted
from scene import FULL, button, label, panel, rect

ACTIONS = ["Steer left", "Steer right", "Throttle", "Brake", "Pause", "OK", "Back", "Fast-forward", "Help"]
ROW = 44
TOP = 250  # the first row's top, above the centre
HEAD = [1, 0.85, 0.2, 1]
TEXT = [0.95, 0.97, 0.9, 1]
BTN = (0.2, 0.45, 0.75, 1)
STEP = (0.3, 0.4, 0.3, 1)


def at(x, y, w, h=ROW - 6):
    """A box w x h whose top left is x, y from the centre (y up)."""
    return ([0.5, 0.5], [0.5, 0.5], [x, y - h], [x + w, y])


class Column:
    def __init__(self, name, x, w):
        self.o = O(name)
        self.x, self.w, self.y = x, w, TOP

    def head(self, text):
        self.o.add(label(text.replace(" ", "") + "Head", text, at(self.x, self.y, self.w), 28, color=HEAD,
                         align="left"))
        self.y -= ROW

    def row(self, name, caption, value_name, op, minus_plus=False):
        cw = int(self.w * 0.52)
        self.o.add(label(name + "Caption", caption, at(self.x, self.y, cw), 22, color=TEXT, align="left"))
        vx, vw = self.x + cw, self.w - cw
        if minus_plus:
            self.o.add(button(name + "Less", "-", f"{op}(-1)", at(vx, self.y, 44), STEP, 26))
            self.o.add(label(value_name, "", at(vx + 48, self.y, vw - 96), 22))
            self.o.add(button(name + "More", "+", f"{op}(1)", at(vx + vw - 44, self.y, 44), STEP, 26))
        else:
            b = button(name, "", op, at(vx, self.y, vw), BTN, 22)
            b.comps.pop()  # the value label is a child, so the script can name it
            b.add(O(value_name, comps=[{"type": "TextLabel", "text": "", "fontSize": 22}]))
            self.o.add(b)
        self.y -= ROW


def content(root, S):
    """The columns and the Back button; `root` is the path of the object they sit under,
    `S` the path of the Settings script's object."""
    op = lambda name: f"{S}/Settings.{name}"
    left = Column("General", -620, 390)
    left.head("Sound")
    cw = int(left.w * 0.52)
    left.o.add(label("VolumeCaption", "Volume", at(left.x, left.y, cw), 22, color=TEXT, align="left"))
    left.o.add(O("Volume", comps=[rect(*at(left.x + cw, left.y - 6, left.w - cw, 26)),
                                  {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 1,
                                   "onValueChanged": [Quoted(f"{S}/VolumeSaveController.VolumeSlider")]}]))
    left.y -= ROW
    left.row("Music", "Music", "MusicValue", op("Music"))
    left.y -= 8
    left.head("Controls")
    left.row("Scheme", "Driving controls", "SchemeValue", op("Scheme"))
    left.row("Steering", "Steering sensitivity", "SteeringValue", op("Steering"), minus_plus=True)
    left.row("ControlsSize", "On-screen size", "ControlsSizeValue", op("ControlsSize"), minus_plus=True)
    left.row("Opacity", "On-screen opacity", "OpacityValue", op("Opacity"), minus_plus=True)
    left.row("OnScreen", "On-screen controls", "OnScreenValue", op("OnScreen"))

    mid = Column("Display", -200, 380)
    mid.head("Display")
    mid.row("Fullscreen", "Full screen", "FullscreenValue", op("Fullscreen"))
    mid.row("Vsync", "Vsync", "VsyncValue", op("Vsync"))
    mid.row("Size", "Window size", "SizeValue", op("WindowSize"))
    mid.y -= 8
    mid.head("Graphics")
    mid.row("Graphics", "Quality", "GraphicsValue", op("Graphics"))
    # The Game rows sit here: under Controls they would reach down into the Back button.
    mid.y -= 8
    mid.head("Game")
    mid.row("Adverts", "House adverts", "AdvertsValue", op("Adverts"))
    mid.row("Ghost", "Best-run ghost", "GhostValue", op("Ghost"))

    keys = Column("Keys", 210, 410)
    keys.head("Keys and buttons")
    kw, pw = 150, 100
    for i, a in enumerate(ACTIONS):
        name = a.replace(" ", "").replace("-", "")
        keys.o.add(label(name + "Caption", a, at(keys.x, keys.y, 150, ROW - 10), 20, color=TEXT, align="left"))
        b = button(name, "", f"{op('Rebind')}({i})", at(keys.x + 150, keys.y, kw, ROW - 10), BTN, 20)
        b.comps.pop()
        b.add(O("Key", comps=[{"type": "TextLabel", "text": "", "fontSize": 20}]))
        keys.o.add(b)
        keys.o.add(label(name + "Pad", "", at(keys.x + 150 + kw + 8, keys.y, pw, ROW - 10), 18, color=TEXT))
        keys.y -= ROW - 6
    keys.o.add(button("Reset", "Reset to defaults", op("ResetBindings"), at(keys.x, keys.y - 4, 250), STEP, 22))
    keys.y -= ROW + 4
    keys.o.add(label("Message", "", at(keys.x, keys.y, keys.w, 30), 18, color=HEAD, align="left"))

    title = label("Title", "Settings", ([0.5, 1], [0.5, 1], [-300, -84], [300, -20]), 52, color=HEAD)
    back = button("Back", "Back", op("Back"), ([0, 0], [0, 0], [24, 20], [204, 80]), (0.72, 0.2, 0.15, 1), 30,
                  keys=("Escape", "Backspace"))
    fields = {
        "FullscreenValue": f"{root}/Display/Fullscreen/FullscreenValue",
        "VsyncValue": f"{root}/Display/Vsync/VsyncValue",
        "SizeValue": f"{root}/Display/Size/SizeValue",
        "GraphicsValue": f"{root}/Display/Graphics/GraphicsValue",
        "MusicValue": f"{root}/General/Music/MusicValue",
        "SchemeValue": f"{root}/General/Scheme/SchemeValue",
        "SteeringValue": f"{root}/General/SteeringValue",
        "ControlsSizeValue": f"{root}/General/ControlsSizeValue",
        "OpacityValue": f"{root}/General/OpacityValue",
        "OnScreenValue": f"{root}/General/OnScreen/OnScreenValue",
        "AdvertsValue": f"{root}/Display/Adverts/AdvertsValue",
        "GhostValue": f"{root}/Display/Ghost/GhostValue",
        "BindingMessage": f"{root}/Keys/Message",
        "KeyLabels": [f"{root}/Keys/{a.replace(' ', '').replace('-', '')}/Key" for a in ACTIONS],
        "PadLabels": [f"{root}/Keys/{a.replace(' ', '').replace('-', '')}Pad" for a in ACTIONS],
    }
    return [title, left.o, mid.o, keys.o, back], fields, f"{root}/General/Volume"


def overlay(canvas_path, pause_path):
    """The pause menu's overlay: a modal panel of the whole screen, hidden until opened."""
    root = f"{canvas_path}/SettingsPanel"
    children, fields, slider = content(root, root)
    fields.update({"overlay": root, "returnTo": pause_path})
    comps = [dict({"type": "Settings"}, **fields), {"type": "VolumeSaveController", "Volumeslider": slider}]
    return panel("SettingsPanel", [0.06, 0.1, 0.06, 0.94], FULL, modal=True, children=children, comps=comps)


HEADER = """# The settings screen ("Settings"), opened by the main menu's gear; Back (Escape) goes to
# the scene it was opened from. Generated by tools/gen_gameplay.py (tools/scenegen/settings.py),
# which also puts the same panel over the gameplay scenes' pause menus.
"""


def scene_objects():
    children, fields, slider = content("/Canvas/Screen", "/Manager")
    manager = O("Manager", comps=[dict({"type": "Settings"}, **fields),
                                  {"type": "VolumeSaveController", "Volumeslider": slider}])
    cam = O("Camera", comps=[{"type": "Camera", "farClip": 50, "fieldOfView": 55}])
    # Modal, as the overlay is: the arrow keys and the d-pad move a focus within it.
    screen = panel("Screen", [0.09, 0.16, 0.08, 1], FULL, active=None, children=children, modal=True)
    canvas = O("Canvas", comps=[{"type": "Canvas", "order": 0}], children=[screen])
    return [manager, cam, canvas]
