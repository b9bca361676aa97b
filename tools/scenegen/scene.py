# SPDX-License-Identifier: GPL-3.0-or-later
"""A gameplay scene: the level manager, the driving camera and controls, the world, the
ten level roots and the play screen."""

from emit import O, Quoted
from parts import BLOCK, R, part, v3

FULL = ([0, 0], [1, 1], [0, 0], [0, 0])


def rect(amin, amax, omin, omax):
    return {"type": "RectTransform", "anchorMin": amin, "anchorMax": amax, "offsetMin": omin, "offsetMax": omax}


def label(name, text, r, size=28, color=None, active=None, align=None):
    c = {"type": "TextLabel", "text": Quoted(text), "fontSize": size}
    if color:
        c["color"] = color
    if align:
        c["align"] = align
    return O(name, active=active, comps=[rect(*r), c])


def typed(o, pause=0.02):
    """The label types itself out when its panel first shows."""
    o.comps.append({"type": "AutoTypeText", "letterPause": pause})
    return o


def button(name, text, binding, r, color=(0.2, 0.5, 0.2, 1), size=24, keys=None):
    b = {"type": "Button", "color": list(color), "onClick": [Quoted(binding)]}
    if keys:
        b["keys"] = list(keys)
    return O(name, comps=[rect(*r), b, {"type": "TextLabel", "text": Quoted(text), "fontSize": size}])


# Keys that press a button while it shows (the window and the scenario runner route them).
PAUSE_KEYS = ("Escape", "P")
OK_KEYS = ("Enter", "Space")


def panel(name, color, r=FULL, active=False, children=(), comps=(), modal=False):
    p = {"type": "Panel", "color": color}
    if modal:
        p["modal"] = True
    return O(name, active=active, comps=[rect(*r), p] + list(comps), children=list(children))


KEYS_HINT = "Arrows or WASD to drive, Space to brake, Esc to pause"
PANEL_TEXT = [0.95, 0.97, 0.9, 1]
PANEL_HEAD = [1, 0.85, 0.3, 1]


def presets(M):
    """The level's sky and speed presets as one small panel under the top-left corner, with
    its own caption, that folds away into a tab (and back) without touching the presets."""
    controls = "/Canvas/Hud/Controls"
    tl = lambda x0, y0, x1, y1: ([0, 1], [0, 1], [x0, y0], [x1, y1])
    children = [label("Title", "Level presets", tl(10, -30, 180, -6), 18, color=PANEL_HEAD, align="left"),
                button("Fold", "Hide", controls + "/Presets/PanelCloser.Close", tl(190, -32, 246, -6),
                       color=(0.3, 0.35, 0.3, 1), size=16),
                label("SkyHeading", "Weather", tl(10, -54, 246, -36), 16, color=PANEL_TEXT, align="left")]
    for i, (nm, op, txt) in enumerate((("SkySunny", "Sunny", "Sunny"), ("SkyClouds", "Clouds", "Cloudy"),
                                       ("SkyEvening", "Evening", "Evening"))):
        x0 = 10 + i * 80
        children.append(button(nm, txt, f"{M}.{op}", tl(x0, -92, x0 + 76, -58), color=(0.55, 0.45, 0.2, 1), size=16))
    children.append(label("SpeedHeading", "Top speed", tl(10, -116, 246, -98), 16, color=PANEL_TEXT, align="left"))
    for i, (nm, op, txt) in enumerate((("Speed40", "one_speed", "40"), ("Speed50", "two_speed", "50"),
                                       ("Speed60", "three_speed", "60"))):
        x0 = 10 + i * 80
        children.append(button(nm, txt + " km/h", f"{M}.{op}", tl(x0, -154, x0 + 76, -120),
                               color=(0.25, 0.35, 0.6, 1), size=16))
    box = panel("Presets", [0.06, 0.1, 0.06, 0.82], tl(16, -228, 272, -64), active=None, children=children,
                comps=[{"type": "PanelCloser", "panel": controls + "/Presets", "showAgain": [controls + "/PresetsTab"]}])
    box.comps[1]["cornerRadius"] = 10
    tab = button("PresetsTab", "Presets", controls + "/PresetsTab/PanelCloser.Close", tl(16, -100, 136, -64),
                 color=(0.3, 0.35, 0.3, 1), size=18)
    tab.active = False
    tab.comps.append({"type": "PanelCloser", "panel": controls + "/PresetsTab", "showAgain": [controls + "/Presets"]})
    return box, tab


def canvas(mode, texts):
    farming = mode == "farming"
    M = "/Manager/" + ("Gameplay1" if farming else "Gameplay2")
    # The compass and its distance take the top centre, the run's time left of it; "Level 4"
    # stands left of them as one label: the caption ends where the number begins, a space apart.
    hud = O("Hud", comps=[{"type": "CourseGuidance", "camera": "/DRV_Camera",
                           "progress": "/Canvas/Hud/Progress/Fill"}])
    hud.add(label("LevelCaption", "Level", ([0.5, 1], [0.5, 1], [-340, -60], [-236, -10]), 32, align="right"))
    hud.add(label("LevelLabel", "1", ([0.5, 1], [0.5, 1], [-228, -60], [-172, -10]), 32, align="left"))
    controls = O("Controls")
    controls.add(button("Pause", "II", M + ".pause", ([1, 1], [1, 1], [-80, -80], [-16, -16]), size=30,
                        keys=PAUSE_KEYS))
    controls.add(*presets(M))
    hud.add(controls)
    hud.add(panel("Progress", [0, 0, 0, 0.5], ([0.5, 1], [0.5, 1], [-200, -100], [200, -76]),
                  children=[O("Fill", comps=[{"type": "Image", "color": [0.95, 0.8, 0.2, 1], "fill": "horizontal",
                                              "fillAmount": 0}])]))
    # Field work badges (farm objects 1 and 2, and in the wheat mode 0): on while a field
    # is worked, off when it is finished.
    hud.add(panel("WorkBadge", [0.1, 0.3, 0.1, 0.7], ([0.5, 1], [0.5, 1], [-200, -136], [200, -104]),
                  children=[label("Text", "Working the field", FULL, 20)]))
    hud.add(label("WorkHint", "Keep going until the bar is full!", ([0.5, 1], [0.5, 1], [-220, -170], [220, -140]),
                  18, color=[1, 0.95, 0.7, 1], active=False))
    if not farming:
        # Under the pause button: at the left a grown steering wheel comes up to it.
        hud.add(panel("TankGauge", [0.15, 0.2, 0.35, 0.75], ([1, 1], [1, 1], [-246, -156], [-16, -96]),
                      children=[label("Text", "Hopper and tank: full", FULL, 18)]))
    instr = O("Instructions")
    for n in range(len(texts)):
        path = f"/Canvas/Instructions/Instruction{n}"
        instr.add(panel(f"Instruction{n}", [0, 0, 0, 0.78], ([0.5, 0.5], [0.5, 0.5], [-420, -70], [420, 110]),
                        comps=[{"type": "PanelCloser", "panel": path}],
                        children=[label("Title", f"Level {n + 1}", ([0, 1], [1, 1], [0, -40], [0, -6]), 28,
                                        color=[1, 0.85, 0.3, 1]),
                                  typed(label("Task", texts[n], ([0, 0], [1, 1], [16, 70], [-16, -44]), 22)),
                                  button("OK", "OK", path + "/PanelCloser.Close",
                                         ([1, 0], [1, 0], [-150, 12], [-16, 62]), size=26, keys=OK_KEYS),
                                  # At 18 the 800 x 600 window drew it at about 11 px, where
                                  # letters lost their tops ("Arrows ur WASD to urive").
                                  label("Keys", KEYS_HINT, ([0, 0], [1, 0], [16, 12], [-166, 62]), 20,
                                        color=[0.85, 0.9, 0.8, 1], align="left")]))
    c = O("Canvas", comps=[{"type": "Canvas", "order": 10}])
    c.add(hud, instr)
    if not farming:
        c.add(panel("FieldDone", [0.1, 0.35, 0.1, 0.8], ([0.5, 1], [0.5, 1], [-220, -150], [220, -90]),
                    children=[label("Text", "Field finished!", FULL, 34, color=[1, 0.9, 0.4, 1])]))
    c.add(panel("Black", [0, 0, 0, 1], comps=[{"type": "WaitCover", "showTask": True}]))
    mid = ([0.5, 0.5], [0.5, 0.5], [-300, -60], [300, 60])
    c.add(panel("Lose", [0.5, 0.05, 0.05, 0.75], mid, children=[label("Text", "Level failed", FULL, 48)]))
    c.add(panel("Victory", [0.05, 0.4, 0.1, 0.75], mid, children=[label("Text", "Level complete!", FULL, 48)]))
    # The pause advert, the outcome panels and the pause menu hold the whole screen while
    # they show (modal): nothing beneath them takes a press or a key.
    c.add(panel("AdvertPanel", [0.1, 0.1, 0.15, 0.85], ([0.5, 0.5], [0.5, 0.5], [-320, -180], [320, 180]),
                modal=True, children=[label("Text", "Fieldwork: more farms coming soon", FULL, 28)]))
    big = ([0.5, 0.5], [0.5, 0.5], [-300, -200], [300, 200])

    def row(names, default=True):
        """The first button is the panel's default (Enter or Space) unless told otherwise."""
        xs = {1: [-70], 2: [-200, 10], 3: [-280, -70, 140]}[len(names)]
        return [button(nm, txt, f"{M}.{op}", ([0.5, 0], [0.5, 0], [x, 24], [x + 140, 84]),
                       keys=OK_KEYS if i == 0 and default else None)
                for i, (x, (nm, txt, op)) in enumerate(zip(xs, names))]

    title = lambda t: label("Title", t, ([0, 1], [1, 1], [0, -90], [0, -20]), 44)
    # What the panels' scripts and scenarios reach by index comes first; the labels the
    # window's course system fills or that only caption sit after it.
    c.add(panel("FailPanel", [0, 0, 0, 0.8], big, modal=True,
                children=[title("Level failed")] + row([("Restart", "Restart", "restart"), ("Home", "Home", "Home"),
                                                        ("Levels", "Levels", "Levelbtn")])
                + [O("Reason", comps=[rect([0.5, 0.5], [0.5, 0.5], [-280, -10], [280, 50]),
                                      {"type": "TextLabel", "text": "", "fontSize": 28, "color": [1, 0.8, 0.7, 1]},
                                      {"type": "FailureReason", "fallback": Quoted("You left the course")}])]))
    c.add(panel("PausePanel", [0, 0, 0, 0.8], big, modal=True,
                children=[title("Paused"),
                          button("Resume", "Resume", M + ".resume", ([0.5, 0.5], [0.5, 0.5], [-100, -10], [100, 50]),
                                 keys=PAUSE_KEYS + OK_KEYS)]
                + row([("Restart", "Restart", "restart"), ("Home", "Home", "Home"), ("Levels", "Levels", "Levelbtn")],
                      default=False)
                + [button("Settings", "Settings", "/Canvas/PausePanel/SettingsOpener.Open",
                          ([0.5, 0.5], [0.5, 0.5], [-100, -80], [100, -20]), (0.2, 0.45, 0.75, 1))],
                comps=[{"type": "SettingsOpener", "overlay": "/Canvas/SettingsPanel", "hide": "/Canvas/PausePanel"}]))
    # The pause menu's Settings: the settings screen's content over the paused level.
    import settings  # it builds on this module's helpers

    c.add(settings.overlay("/Canvas", "/Canvas/PausePanel"))
    c.add(panel("CompletePanel", [0, 0, 0, 0.8], big, modal=True,
                children=[title("Level complete"),
                          label("Coins", "0", ([0.5, 0.5], [0.5, 0.5], [8, 0], [200, 50]), 36,
                                color=[1, 0.85, 0.2, 1], align="left")]
                + row([("Next", "Next", "next"), ("Restart", "Restart", "restart"), ("Home", "Home", "Home")])
                + [label("CoinsCaption", "Coins:", ([0.5, 0.5], [0.5, 0.5], [-200, 0], [-4, 50]), 36,
                         color=[1, 0.85, 0.2, 1], align="right"),
                   # The run's time, and the mark of a new best time, below the coins.
                   # The run's time and its course coins side by side, below the reward.
                   O("RunTime", comps=[rect([0.5, 0.5], [0.5, 0.5], [-240, -56], [-8, -10]),
                                       {"type": "TextLabel", "text": Quoted(""), "fontSize": 32, "align": "right"},
                                       {"type": "RunTimeText", "newBest": "/Canvas/CompletePanel/NewBest",
                                        "coins": "/Canvas/CompletePanel/RunCoins"}]),
                   label("NewBest", "New best!", ([0.5, 0.5], [0.5, 0.5], [-200, -100], [200, -60]), 30,
                         color=[0.55, 1, 0.45, 1], active=False),
                   label("RunCoins", "", ([0.5, 0.5], [0.5, 0.5], [8, -56], [240, -10]), 32,
                         color=[1, 0.85, 0.2, 1], align="left")]))
    # the loading panel last: drawn over everything
    c.add(panel("Loading", [0.08, 0.12, 0.08, 1], comps=[{"type": "WaitCover"}],
                children=[label("Text", "Loading...", ([0.5, 0.5], [0.5, 0.5], [-200, -30], [200, 30]), 40)]))
    return c


def manager(mode, count, n_markers, gate_wings, farm_objects, prefabs, players):
    farming = mode == "farming"
    g = {"type": "Gameplay1" if farming else "Gameplay2"}
    g["levelPlans"] = [f"/Levels/Level{n}" for n in range(count)]
    g["strtpos"] = [f"/Levels/Level{n}/Start" for n in range(count)]
    g["Players"] = players
    g["Levels"] = [f"/Levels/Level{n}" for n in range(count)]
    g["dmmy_Pos"] = [m for m in n_markers]
    g["prefab_Lvl"] = prefabs
    g["Farming_Object"] = farm_objects
    g["Traffic"] = [f"Traffic{n}" for n in range(count)]
    if farming:
        g["skip"] = []
    g.update({
        "MyPlayer": None, "InstructionPannels": "/Canvas/Instructions", "allconttrol": "/Canvas/Hud/Controls",
        "drv_cam": "/DRV_Camera", "advertisementpannel": "/Canvas/AdvertPanel", "loose": "/Canvas/Lose",
        "black_panel": "/Canvas/Black", "start_Loading": "/Canvas/Loading", "failp": "/Canvas/FailPanel",
        "pausep": "/Canvas/PausePanel", "victory": "/Canvas/Victory", "completep": "/Canvas/CompletePanel",
        "DRV_Camera": "/DRV_Camera", "progressbar": "/Canvas/Hud/Progress", "Ui": "/Canvas/Hud",
        "DRV_Canvas": "/DRV_Canvas", "Passengers": "Passersby", "TotalCoins": "/Canvas/CompletePanel/Coins",
        "LevelNO": "/Canvas/Hud/LevelLabel", "myCamera": "/DRV_Camera", "Sound": "/Manager/CoinSound",
        "Anim": gate_wings, "progressbarfill": "/Canvas/Hud/Progress/Fill",
        "sky_Sunny": "SkySunny", "sky_Evening": "SkyEvening", "Sky_Clouds": "SkyClouds"})
    return O("Manager", comps=[g], children=[O("CoinSound", comps=[{"type": "AudioSource", "clip": "coin",
                                                                    "volume": 0.8}])])


def cameras():
    return [O("DRV_Camera", pos=[0, 3, -8], note="drv_cam, DRV_Camera and myCamera in one object",
              comps=[{"type": "Camera", "farClip": 120, "nearClip": 0.15, "depth": 0},
                     {"type": "ChaseCamera", "distance": 8, "height": 3}]),
            O("DRV_Canvas", comps=[{"type": "Canvas", "order": 5}, {"type": "DrivingControls"}])]


def ground():
    return O("Ground", pos=[0, 0, 300], scale=[2400, 1, 1000],
             comps=[R("plane", material="Grass", shadow=False)])


def gate(name, p, yaw, wing_note=""):
    """A field gate across the way: two wings that swing open about their posts."""
    return O(name, pos=v3(p), rot=[0, round(yaw, 1), 0], children=[
        part("PostL", "box", [-4.2, 0.8, 0], [0.3, 1.6, 0.3], [0.45, 0.3, 0.15], comps=[BLOCK]),
        part("PostR", "box", [4.2, 0.8, 0], [0.3, 1.6, 0.3], [0.45, 0.3, 0.15], comps=[BLOCK]),
        O("WingL", pos=[-4.0, 0, 0], note=wing_note,
          comps=[{"type": "Animator", "enabled": False, "motion": "swing", "axis": [0, -1, 0], "speed": 45,
                  "amount": 1}],
          children=[part("Bars", "box", [1.95, 0.75, 0], [3.9, 1.1, 0.08], [0.9, 0.9, 0.88], comps=[BLOCK])]),
        O("WingR", pos=[4.0, 0, 0],
          comps=[{"type": "Animator", "enabled": False, "motion": "swing", "axis": [0, 1, 0], "speed": 45,
                  "amount": 1}],
          children=[part("Bars", "box", [-1.95, 0.75, 0], [3.9, 1.1, 0.08], [0.9, 0.9, 0.88], comps=[BLOCK])])])


def cut_in_camera(name, focus, radius, height, speed=10.0, active=None):
    """A camera circling a point of the level: the Animator's fly motion carries it round
    `focus` at `radius`, `height` above the ground, looking in at it."""
    import math
    pitch = round(math.degrees(math.atan2(height, radius)), 1)
    return O(name, pos=v3(focus, height), active=active,
             comps=[{"type": "Animator", "motion": "fly", "axis": [0, 1, 0], "speed": speed, "amount": radius}],
             children=[O("Camera", rot=[pitch, 0, 0], comps=[{"type": "Camera", "depth": -1, "farClip": 250}])])


def slide_camera(name, p, yaw, height, pitch, along, speed=1.5):
    """A camera sliding `along` metres sideways and back, looking along `yaw`."""
    return O(name, pos=v3(p, height), rot=[pitch, round(yaw, 1), 0],
             comps=[{"type": "Camera", "depth": -1, "farClip": 250},
                    {"type": "Animator", "motion": "slide", "axis": [1, 0, 0], "speed": speed, "amount": along}])
