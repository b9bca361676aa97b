#!/usr/bin/env bash
# Starts the game: the window when one can open, otherwise the headless game.
set -euo pipefail
build=${1:-build/release}
if [ -x "$build/fieldwork-window" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/fieldwork-window"
fi
if [ -x "$build/fieldwork-window" ]; then
  echo "No display found: playing the first level headless with the autopilot instead."
  exec "$build/fieldwork" --headless --autoplay farming:1
fi
echo "The window is not built yet: running the headless game."
exec "$build/fieldwork" --headless
