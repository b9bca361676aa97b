#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the game: the window when one can open, otherwise the first level played
# headless by the autopilot.
set -uo pipefail
build=${1:-build/release}

headless() {
  if "$build/fieldwork" --help 2>/dev/null | grep -q -- '--autoplay'; then
    exec "$build/fieldwork" --headless --autoplay farming:1
  fi
  exec "$build/fieldwork" --headless
}

if [ ! -x "$build/fieldwork-window" ]; then
  echo "The window is not built: playing the first level headless with the autopilot instead."
  headless
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: playing the first level headless with the autopilot instead."
  headless
fi
"$build/fieldwork-window"
rc=$?
# 3: the display could not be opened after all.
if [ "$rc" -eq 3 ]; then
  echo "The display could not be opened: playing the first level headless with the autopilot instead."
  headless
fi
exit "$rc"
