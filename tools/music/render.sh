#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the music, assets/sounds/music0..3.ogg (`make sounds`): compose.py writes the
# tunes as MIDI, FluidSynth plays them through the General MIDI SoundFont from Debian, and
# loop.py lays each tune's ringing tail over its start so the loop has no seam. Mono at
# the mixer's 44.1 kHz (played sample for sample), Vorbis quality 2.
set -eu
here=$(dirname "$0")
out=${1:-$here/../../assets/sounds}
font=/usr/share/sounds/sf2/FluidR3_GM.sf2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
/usr/bin/python3 "$here/compose.py" "$tmp" | while read -r name seconds; do
    fluidsynth -q -ni -g 0.5 -r 44100 -F "$tmp/$name.raw.wav" "$font" "$tmp/$name.mid" >/dev/null
    sox -R -V1 "$tmp/$name.raw.wav" -c 1 -b 16 -e signed-integer "$tmp/$name.wav" sinc -14000 gain -n -3
    python3 "$here/../sounds/loop.py" "$tmp/$name.wav" "$tmp/$name.loop.wav" "$seconds" add
    sox -R -V1 "$tmp/$name.loop.wav" -C 2 "$out/$name.ogg"
done
