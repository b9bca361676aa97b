#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The sanitizer build of the window driven by seeded random input under a virtual display.

Runs fieldwork-window again and again (some runs from the start-up scene, some inside a
level of either mode) and sends it, through the X server, random clicks, drags, mouse
moves, key taps and held keys, and through its test pad random controller buttons and
sticks. A run fails on any sanitizer report, a crash, a hang (no frame drawn for
--hang-seconds while the window runs) or a window that will not close. The seed is
printed first and with every failure: --seed S replays the same plan and actions.

    monkey.py [--exe build/debug-asan/fieldwork-window] [--seconds 60] [--seed S]

Exit status: 0 passed, 1 failed, 77 skipped (no Xvfb or xdotool here).
"""

import argparse
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

W, H = 1280, 720
REPORT = re.compile(
    r"runtime error:|ERROR: (Address|Leak|Undefined)Sanitizer|SUMMARY: \w+Sanitizer|"
    r"AddressSanitizer|terminate called|Assertion .* failed"
)
# Keys the game reads (driving, menus, pause, help) and some it does not.
TAPS = ["Escape", "Return", "space", "BackSpace", "Tab", "F1", "p", "Up", "Down", "Left",
        "Right", "w", "a", "s", "d", "x", "1", "2", "4", "F11"]
HOLDS = ["Up", "Down", "Left", "Right", "w", "a", "s", "d", "space", "Tab"]
PAD_BUTTONS = ["a", "b", "x", "y", "back", "start", "leftshoulder", "rightshoulder",
               "dpup", "dpdown", "dpleft", "dpright"]
PAD_AXES = ["leftx", "lefty", "righttrigger", "lefttrigger"]


class Failure(Exception):
    pass


def start_display():
    """An X server of its own on a free display; returns (process, display name)."""
    r, w = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(w), "-screen", "0", f"{W}x{H}x24", "-nolisten", "tcp",
         "-noreset"],
        pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    with os.fdopen(r) as f:
        number = f.readline().strip()
    if not number:
        xvfb.kill()
        raise Failure("the virtual display did not start")
    return xvfb, ":" + number


class Run:
    """One window: started, driven, ended; its log read for sanitizer reports."""

    def __init__(self, exe, args, folder, display, hang_seconds, rng):
        self.folder = folder
        self.beat_file = os.path.join(folder, "heartbeat")
        self.log_path = os.path.join(folder, "window.log")
        self.pad_file = os.path.join(folder, "pad")
        self.args = args
        self.hang_seconds = hang_seconds
        self.rng = rng
        self.display = display
        self.actions = []
        self.scenes = set()
        self.frames = -1
        self.frames_at = time.monotonic()
        self.longest = 0.0  # the longest wait for a frame, seconds
        env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy",
                   ASAN_OPTIONS="detect_leaks=0:abort_on_error=0",
                   UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
        env.pop("SDL_VIDEODRIVER", None)
        open(self.pad_file, "w").close()
        self.log = open(self.log_path, "w")
        self.proc = subprocess.Popen(
            [exe, "--data-dir", folder, "--config-dir", folder, "--width", str(W), "--height",
             str(H), "--vsync", "off", "--heartbeat", self.beat_file, "--test-pad",
             self.pad_file] + args,
            stdout=self.log, stderr=subprocess.STDOUT, env=env)
        self.env = env
        self.wid = None

    def x(self, *cmd):
        """Runs xdotool on the display; returns what it printed."""
        try:
            return subprocess.run(["xdotool", *cmd], env=self.env, capture_output=True,
                                  text=True, timeout=20).stdout
        except subprocess.TimeoutExpired:
            raise Failure(f"the X server did not answer xdotool {' '.join(cmd)} in 20 s")

    def alive(self):
        return self.proc.poll() is None

    def wait_window(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if not self.alive():
                return False
            out = self.x("search", "--onlyvisible", "--name", "^Fieldwork$").split()
            if out and self.read_beat():
                self.wid = out[0]
                self.x("windowfocus", self.wid)
                return True
            time.sleep(0.2)
        raise Failure(f"no window with a drawn frame within {seconds} s")

    def read_beat(self):
        try:
            with open(self.beat_file) as f:
                frames, _, scene = f.readline().rstrip("\n").partition(" ")
            frames = int(frames)
        except (OSError, ValueError):
            return False
        if scene:
            self.scenes.add(scene)
        if frames != self.frames:
            now = time.monotonic()
            if self.frames >= 0:
                self.longest = max(self.longest, now - self.frames_at)
            self.frames, self.frames_at = frames, now
        return True

    def check(self):
        self.read_beat()
        if self.alive() and time.monotonic() - self.frames_at > self.hang_seconds:
            raise Failure(f"no frame drawn for {self.hang_seconds} s (stuck at frame "
                          f"{self.frames})")

    def pad(self, line):
        with open(self.pad_file, "a") as f:
            f.write(line + "\n")

    def act(self):
        rng = self.rng
        kind = rng.choices(["click", "move", "drag", "tap", "hold", "right", "pad", "stick"],
                           [30, 12, 8, 25, 8, 3, 8, 6])[0]
        px, py = rng.randrange(W), rng.randrange(H)
        desc = kind
        if kind == "click":
            self.x("mousemove", "--window", self.wid, str(px), str(py))
            self.x("click", "1")
            desc = f"click {px} {py}"
        elif kind == "move":
            self.x("mousemove", "--window", self.wid, str(px), str(py))
            desc = f"move {px} {py}"
        elif kind == "drag":
            qx, qy = rng.randrange(W), rng.randrange(H)
            self.x("mousemove", "--window", self.wid, str(px), str(py))
            self.x("mousedown", "1")
            for i in range(1, 5):
                self.x("mousemove", "--window", self.wid, str(px + (qx - px) * i // 4),
                       str(py + (qy - py) * i // 4))
                time.sleep(0.03)
            self.x("mouseup", "1")
            desc = f"drag {px} {py} to {qx} {qy}"
        elif kind == "tap":
            key = rng.choice(TAPS)
            self.x("key", key)
            desc = f"key {key}"
        elif kind == "hold":
            key, secs = rng.choice(HOLDS), rng.uniform(0.2, 1.5)
            self.x("keydown", key)
            time.sleep(secs)
            self.x("keyup", key)
            desc = f"hold {key} {secs:.1f} s"
        elif kind == "right":
            secs = rng.uniform(0.3, 2.0)
            self.x("mousemove", "--window", self.wid, str(px), str(py))
            self.x("mousedown", "3")
            time.sleep(secs)
            self.x("mouseup", "3")
            desc = f"hold the right button {secs:.1f} s"
        elif kind == "pad":
            button = rng.choice(PAD_BUTTONS)
            self.pad(f"button {button} 1")
            time.sleep(rng.uniform(0.05, 0.4))
            self.pad(f"button {button} 0")
            desc = f"pad {button}"
        elif kind == "stick":
            axis, value = rng.choice(PAD_AXES), rng.uniform(-1.0, 1.0)
            self.pad(f"axis {axis} {value:.2f}")
            desc = f"pad {axis} {value:.2f}"
        self.actions.append(desc)
        time.sleep(rng.uniform(0.02, 0.25))

    def end(self):
        if self.alive():
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(20)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
                self.log.close()
                raise Failure("the window did not close within 20 s of SIGTERM")
        self.log.close()
        with open(self.log_path, errors="replace") as f:
            text = f.read()
        if REPORT.search(text):
            raise Failure("a sanitizer or runtime report:\n" + report_of(text))
        rc = self.proc.returncode
        if rc < 0:
            raise Failure(f"the window died of signal {-rc}:\n" + text[-3000:])
        if rc != 0:
            raise Failure(f"the window exited with status {rc}:\n" + text[-3000:])


def report_of(text):
    lines = text.splitlines()
    for i, line in enumerate(lines):
        if REPORT.search(line):
            return "\n".join(lines[max(0, i - 2):i + 40])
    return text[-3000:]


def plan(rng):
    """The arguments of the next run: the start-up scene, a menu, or a level of either mode."""
    where = rng.choices(["start", "scene", "level"], [3, 2, 4])[0]
    if where == "start":
        return []
    if where == "scene":
        return ["--scene", rng.choice(["Vehicale Selection", "Settings", "Mode Selection",
                                       "Level Selection", "Level Selection 1"])]
    return ["--level", f"{rng.choice(['farming', 'wheat'])}:{rng.randint(1, 10)}"]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--exe", default="build/debug-asan/fieldwork-window")
    ap.add_argument("--seconds", type=float, default=60.0)
    ap.add_argument("--seed", type=int, default=None)
    ap.add_argument("--run-seconds", type=float, default=25.0,
                    help="longest time of one window before the next starts")
    ap.add_argument("--hang-seconds", type=float, default=10.0)
    ap.add_argument("--start-seconds", type=float, default=90.0,
                    help="time a window may take to show its first frame")
    opts = ap.parse_args()

    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print(f"monkey: skipped: no {tool} here (the Makefile's TEST_PKGS install it)")
            return 77
    if not os.access(opts.exe, os.X_OK):
        print(f"monkey: {opts.exe} is not a program (build the debug-asan preset first)")
        return 1
    seed = opts.seed if opts.seed is not None else random.SystemRandom().randrange(1 << 31)
    print(f"monkey: seed {seed}, {opts.seconds:g} s", flush=True)
    rng = random.Random(seed)
    xvfb, display = start_display()
    total, runs, scenes, longest = 0, 0, set(), 0.0
    deadline = time.monotonic() + opts.seconds
    try:
        while time.monotonic() < deadline:
            args = plan(rng)
            runs += 1
            with tempfile.TemporaryDirectory(prefix="fw-monkey-") as folder:
                run = Run(opts.exe, args, folder, display, opts.hang_seconds, rng)
                try:
                    run.wait_window(opts.start_seconds)
                    end = min(deadline, time.monotonic() + rng.uniform(0.5, 1.0) *
                              opts.run_seconds)
                    while run.alive() and run.wid and time.monotonic() < end:
                        run.act()
                        run.check()
                    run.end()
                except Failure as f:
                    if run.alive():
                        run.proc.kill()
                        run.proc.wait()
                    print(f"monkey: FAILED (seed {seed}), run {runs}: fieldwork-window "
                          f"{' '.join(args)}\n{f}\nthe last actions:\n  " +
                          "\n  ".join(run.actions[-25:]), flush=True)
                    return 1
                total += len(run.actions)
                scenes |= run.scenes
                longest = max(longest, run.longest)
    finally:
        xvfb.terminate()
        xvfb.wait()
    print(f"monkey: passed (seed {seed}): {runs} runs, {total} actions, the longest wait "
          f"for a frame {longest:.1f} s; scenes seen: {', '.join(sorted(scenes))}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
