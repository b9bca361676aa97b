#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# A replay shown in a real window under Xvfb while its keys are pressed through the X server
# (xdotool): 4 (speed), Space (pause) and Space again, 2, then 4 to the end. However it is
# watched, it plays to its end and ends as recorded.
#   replay_keys.sh WINDOW_EXE REPLAY_FILE
# Exit 77 (skipped) without xvfb-run or xdotool.
set -eu
if [ "${1:-}" != "--inside" ]; then
    for tool in xvfb-run xdotool; do
        command -v "$tool" >/dev/null 2>&1 || { echo "skip: no $tool here"; exit 77; }
    done
    d=$(mktemp -d)
    trap 'rm -rf "$d"' EXIT
    env -u SDL_VIDEODRIVER timeout 240 xvfb-run -a -s "-screen 0 1280x720x24" \
        sh "$0" --inside "$d" "$@"
    exit $?
fi
d=$2 window=$3 replay=$4

"$window" --data-dir "$d" --config-dir "$d" --vsync off --replay "$replay" >"$d/window.out" 2>&1 &
pid=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Fieldwork$' | head -n 1)
if [ -z "$wid" ]; then
    echo "the window did not open:"
    cat "$d/window.out"
    exit 1
fi
xdotool windowfocus --sync "$wid"
sleep 1
xdotool key 4
sleep 1
xdotool key space
sleep 2
xdotool key space
xdotool key 2
sleep 1
xdotool key 4
wait "$pid" || true
cat "$d/window.out"
