#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# A level run played in a real window under Xvfb, with keys and the mouse going through the
# X server to the game (xdotool): driving keys held, the instruction closed with Enter, the
# pause menu's settings opened and the volume slider dragged, the pause left with Escape,
# then the window closed. The run is recorded (--record) and replayed headless: it must
# end as recorded (the same outcome, frame count and end state).
#   keys_record_replay.sh WINDOW_EXE HEADLESS_EXE [MODE:N]
# Exit 77 (skipped) without xvfb-run or xdotool.
set -eu
if [ "${1:-}" != "--inside" ]; then
    for tool in xvfb-run xdotool; do
        command -v "$tool" >/dev/null 2>&1 || { echo "skip: no $tool here"; exit 77; }
    done
    d=$(mktemp -d)
    trap 'rm -rf "$d"' EXIT
    # The window uses the X server, never SDL's offscreen driver.
    # However the X server or the window fails, the test ends in its time.
    env -u SDL_VIDEODRIVER timeout 240 xvfb-run -a -s "-screen 0 1280x720x24" \
        sh "$0" --inside "$d" "$@"
    exit $?
fi
d=$2 window=$3 headless=$4 level=${5:-farming:3}

"$window" --data-dir "$d" --config-dir "$d" --width 1280 --height 720 --vsync off \
    --level "$level" --record "$d/run.fwr" >"$d/window.out" 2>&1 &
pid=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Fieldwork$' | head -n 1)
if [ -z "$wid" ]; then
    echo "the window did not open:"
    cat "$d/window.out"
    exit 1
fi
xdotool windowfocus --sync "$wid"
at() { xdotool mousemove --window "$wid" "$1" "$2"; }
# Wait for the level's instruction (3 s of set-up), close it; drive forward, turn, brake.
sleep 7
xdotool key Return
sleep 0.5
xdotool keydown Up
sleep 2
xdotool keydown Right
sleep 0.8
xdotool keyup Right
sleep 1.5
xdotool keyup Up
xdotool keydown space
sleep 0.6
xdotool keyup space
# Pause: the menu shows 3 s of game time later (a slow machine's frames may be longer
# than the game's). Its Settings button, then the volume slider dragged.
xdotool key Escape
sleep 6
at 640 410 && xdotool click 1
sleep 0.6
at 400 173 && xdotool mousedown 1
for x in 380 350 320 290 260; do
    sleep 0.1
    at "$x" 173
done
xdotool mouseup 1
sleep 0.4
xdotool key Escape
sleep 0.4
xdotool key Escape
sleep 0.5
xdotool keydown Up
sleep 1.5
xdotool keyup Up
kill -TERM "$pid"
wait "$pid" || true
cat "$d/window.out"
"$headless" --headless --replay "$d/run.fwr"
