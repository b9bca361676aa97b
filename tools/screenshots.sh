#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the screenshots shown in README.md and docs/ into docs/images/, from the scenarios in
# tools/shots/, on a virtual display at 1280x720 and quality 2 (the memory size picks the tier).
#
#   tools/screenshots.sh [BUILD]       (default build/release; needs xvfb-run)
set -euo pipefail
build=${1:-build/release}
here=$(cd "$(dirname "$0")/.." && pwd)
out="$here/docs/images"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_AUDIODRIVER=dummy LP_NUM_THREADS=${LP_NUM_THREADS:-4}
mkdir -p "$out"

shot() {  # NAME SECONDS [fieldwork-window options...]
  local name=$1 after=$2
  shift 2
  [ "${KEEP_DATA:-0}" = 1 ] || rm -rf "${data:?}"/*
  xvfb-run -a -s "-screen 0 1280x720x24" "$build/fieldwork-window" --data-dir "$data" --config-dir "$data" \
    --memory-mb 8000 --adverts off --frame-dt 0.0166667 --after "$after" --screenshot "$out/$name.png" "$@"
  echo "$out/$name.png"
}

shot menu 4
shot showroom-compact 0.5 --scenario "$here/tools/shots/showroom_first.scn"
shot showroom-combine 0.5 --scenario "$here/tools/shots/showroom_other.scn"
shot farming-sunny 0.2 --scenario "$here/tools/shots/farming_sunny.scn"
shot farming-clouds 0.2 --scenario "$here/tools/shots/farming_clouds.scn"
shot farming-evening 0.2 --scenario "$here/tools/shots/farming_evening.scn"
shot wheat-working 0.2 --scenario "$here/tools/shots/wheat_working.scn"
shot off-course 0.5 --scenario "$here/tools/shots/farming_off_course.scn"
# The ghost: a first win headless saves the run, then the level is driven again.
rm -rf "${data:?}"/*
"$build/fieldwork" --headless --data-dir "$data" --scenario "$here/tools/shots/ghost_first.scn" >/dev/null
KEEP_DATA=1 shot ghost 0.1 --scenario "$here/tools/shots/ghost_second.scn"
