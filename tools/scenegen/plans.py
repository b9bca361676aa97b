# SPDX-License-Identifier: GPL-3.0-or-later
"""What each level does: its LevelPlan, the component on the level's root that the level
manager, the vehicle's task script and the field surface changer read (docs/levels.md
lists the steps and what each list is for). A plan is a dict of step lists; the shapes
that several levels share are built here."""


def plan(vehicle=-1, set_up=(), cut_in=(), vehicle_set_up=(), task_point=(), gate=(), finish=(),
         working=(), leave_strip=(), crop_target=0, crop_won=()):
    c = {"type": "LevelPlan"}
    if vehicle >= 0:
        c["vehicle"] = vehicle
    for key, steps in (("setUp", set_up), ("cutIn", cut_in), ("vehicleSetUp", vehicle_set_up),
                       ("taskPoint", task_point), ("gate", gate), ("finish", finish),
                       ("working", working), ("leaveStrip", leave_strip)):
        if steps:
            c[key] = list(steps)
    if crop_target:
        c["cropTarget"] = crop_target
        c["cropWon"] = list(crop_won)
    return c


def straight(panel):
    """No cut-in: the driving camera, the scenery, the traffic and the instructions."""
    return ["camera on", "scenery 1", "traffic", f"panel {panel}"]


def cut_in_a(wait, panel, hide_farm=None):
    """The cut-in set (level child 0) plays, then the course (child 1) with no black cover."""
    return (["show level 0", f"wait {wait}", "camera on", "hide black", "hide level 0", "show level 1"]
            + ([f"hide farm {hide_farm}"] if hide_farm is not None else []) + ["traffic", f"panel {panel}"])


def cut_in_b(wait, cover, panel):
    """Builds the scenery itself; a black cover over the switch to driving."""
    return ["scenery 1", "camera off", "show level 0", f"wait {wait}", "show black", "camera on",
            "hide level 0", f"wait {cover}", "hide black", "traffic", f"panel {panel}"]


def cut_in_c(wait, cover, panel):
    """The cut-in set is farm objects 4 and 5 (shown by the set-up); level child 0 comes on
    when it is over."""
    return [f"wait {wait}", "hide farm 4", "hide farm 5", "show black", "camera on", f"wait {cover}",
            "hide black", "show level 0", f"panel {panel}"]


def cut_in_d(wait, cover, panel):
    """The set-up has shown the cut-in set (level child 0); a black cover after it."""
    return [f"wait {wait}", "hide level 0", "show black", "camera on", f"wait {cover}", "hide black",
            f"panel {panel}"]


# The set-up of a level whose cut-in set is level child 0.
CUT_IN_SET_UP = ["camera off", "show level 0", "scenery 1", "traffic"]

# The finish view: the vehicle is left braked under the finish camera for 3 s.
FINISH_VIEW = ["destroy point", "hide hud", "brake", "show endcam", "wait 3", "hide endcam", "complete"]


def carried(marker, anims=(), before_place=(), after=()):
    """A task start that carries the vehicle, under a black cover, to the marker of its field."""
    return (["show black", "brake", "wait 1"] + list(before_place) + [f"place {marker}", "wait 1",
            "hide black", "show progress"] + [f"enable anim {a}" for a in anims]
            + ["release", "hide point"] + list(after))


def closing(field_swap=()):
    """The changer's closing view: 1.5 s of black, 4 s on its camera, then the level ends."""
    return (["wait 1.5", "hide black", "camera off"] + list(field_swap)
            + ["show endcam", "hide hud", "hide progress", "wait 4", "camera on", "hide endcam", "complete"])
