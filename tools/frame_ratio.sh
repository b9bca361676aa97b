#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Gameplay frame time against a plain reference, in one run on the same virtual display:
# glxgears at 1280x720, then farming level 4 while its field is worked at quality 1 and 2
# (the memory size picks the tier), then glxgears again; each as the median of ROUNDS
# measurements, taken in turns so that a busy machine weighs on all of them alike.
#
#   xvfb-run -a -s "-screen 0 1280x720x24" tools/frame_ratio.sh [BUILD] [ROUNDS]
set -euo pipefail
build=${1:-build/release}
rounds=${2:-3}
here=$(cd "$(dirname "$0")/.." && pwd)
export LP_NUM_THREADS=2 vblank_mode=0 SDL_AUDIODRIVER=dummy
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

gears_ms() {
  # glxgears prints "N frames in 5.0 seconds = F FPS" every 5 s; the second line is steady.
  { timeout 11 glxgears -geometry 1280x720 2>/dev/null || true; } | awk '/FPS/ { f = $(NF-1) } END { printf "%.3f\n", 1000 / f }'
}
game_ms() {  # memory size in MB -> median frame ms, game+physics median ms
  "$build/fieldwork-window" --scenario "$here/tests/scenarios/content_farming_level4.scn" \
    --vsync off --memory-mb "$1" --data-dir "$data" --config-dir "$data" --frame-stats 300 --after 1 |
    awk '/^frame time/ { t = $4 } /^game and physics/ { g = $5 } END { print t, g }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: >"$data/gears"; : >"$data/q1"; : >"$data/q2"
for _ in $(seq "$rounds"); do
  gears_ms >>"$data/gears"
  game_ms 3000 >>"$data/q1"
  game_ms 8000 >>"$data/q2"
done
gears_ms >>"$data/gears"
ref=$(median <"$data/gears")
q1=$(cut -d' ' -f1 "$data/q1" | median)
q2=$(cut -d' ' -f1 "$data/q2" | median)
g1=$(cut -d' ' -f2 "$data/q1" | median)
g2=$(cut -d' ' -f2 "$data/q2" | median)
echo "reference (glxgears)  $ref ms"
awk -v r="$ref" -v t="$q1" -v g="$g1" 'BEGIN { printf "quality 1 gameplay    %s ms  = %.2f x reference  (game and physics %s ms)\n", t, t / r, g }'
awk -v r="$ref" -v t="$q2" -v g="$g2" 'BEGIN { printf "quality 2 gameplay    %s ms  = %.2f x reference  (game and physics %s ms)\n", t, t / r, g }'
