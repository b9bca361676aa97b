#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the game's sound effects, assets/sounds/*.ogg, from sox chains (`make sounds`).
# Every sound is mono at the mixer's 44.1 kHz, so that a clip plays sample for sample (a
# rate the mixer had to convert would leave images of its sounds near the top of the
# band), and is cut off steeply above 14 kHz on its way into the file. Loops are made longer than they play and closed by loop.py; their
# tones sit on whole hertz over whole seconds, so the tones meet at the seam as well.
# sox runs repeatable (-R): the same chain makes the same noise.
set -eu
here=$(dirname "$0")
out=${1:-$here/../../assets/sounds}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"
R=44100
SOX="sox -R -V1"

# ogg NAME IN.wav: encode at Vorbis quality 2 (about 48 kbit/s for mono).
ogg() { $SOX "$2" -r $R -c 1 -C 2 "$out/$1.ogg" sinc -14000; }

# loop IN.wav OUT.wav SECONDS: closes a loop (loop.py reads 16-bit files).
loop() {
    $SOX "$1" -b 16 -e signed-integer "$tmp/16.wav"
    python3 "$here/loop.py" "$tmp/16.wav" "$2" "$3" fade
}

# harmonics FILE SECONDS F0 AMP1 AMP2 ...: a sum of whole-number harmonics of F0.
harmonics() {
    file=$1 secs=$2 f0=$3
    shift 3
    tones="" mix="" k=1
    for amp in "$@"; do
        tones="$tones sine $((f0 * k))"
        mix="$mix${mix:+,}${k}v$amp"
        k=$((k + 1))
    done
    # shellcheck disable=SC2086
    $SOX -n -r $R -c 1 "$file" synth "$secs" $tones remix "$mix"
}

# engine LAYER F0 NOISE_LOWPASS AMPS...: one engine loop of one second. The firing
# pulses are a harmonic stack throbbing at the half firing rate (one cylinder a little
# stronger), over a band of rumble.
engine() {
    name=$1 f0=$2 lp=$3
    shift 3
    harmonics "$tmp/h.wav" 1.25 "$f0" "$@"
    $SOX "$tmp/h.wav" "$tmp/ht.wav" tremolo "$(echo "$f0 / 2" | bc -l)" 35 gain -n -3
    $SOX -n -r $R -c 1 "$tmp/n.wav" synth 1.25 brownnoise lowpass "$lp" lowpass "$lp" \
        tremolo "$f0" 60 gain -n -12
    $SOX -m "$tmp/ht.wav" "$tmp/n.wav" "$tmp/e.wav" gain -n -1
    loop "$tmp/e.wav" "$tmp/l.wav" 1.0
    ogg "$name" "$tmp/l.wav"
}

# The four engine layers, made at the fundamentals EngineSound expects (27, 40, 64, 48 Hz).
engine engine_idle 27 300 1 0.8 0.6 0.5 0.35 0.25 0.15 0.1 0.07 0.05
engine engine_low 40 500 1 0.7 0.55 0.4 0.3 0.22 0.15 0.1 0.07 0.05 0.03
engine engine_high 64 900 1 0.6 0.5 0.4 0.32 0.25 0.2 0.15 0.1 0.07 0.05 0.03
# Under load: rougher, with more of the upper harmonics and a growl of noise.
$SOX -n -r $R -c 1 "$tmp/g.wav" synth 1.25 pinknoise bandpass 700 400 tremolo 24 80 gain -n -6
harmonics "$tmp/h.wav" 1.25 48 0.7 0.8 0.9 0.7 0.6 0.5 0.45 0.35 0.3 0.2 0.15 0.1
$SOX "$tmp/h.wav" "$tmp/hd.wav" overdrive 8 tremolo 24 50 gain -n -3
$SOX -m "$tmp/hd.wav" "$tmp/g.wav" "$tmp/e.wav" lowpass 3500 gain -n -1
loop "$tmp/e.wav" "$tmp/l.wav" 1.0
ogg engine_load "$tmp/l.wav"

# loopnoise NAME SECONDS EFFECTS...: a noise bed looped at SECONDS.
loopnoise() {
    name=$1 secs=$2
    shift 2
    $SOX -n -r $R -c 1 "$tmp/w.wav" synth "$(echo "$secs + 0.5" | bc -l)" "$@"
    loop "$tmp/w.wav" "$tmp/l.wav" "$secs"
    ogg "$name" "$tmp/l.wav"
}

# Working the soil: a low churn that swells with each furrow's clod.
loopnoise plough 2 brownnoise lowpass 700 tremolo 3 60 gain -n -4
# The seeder's metering wheel ticks over a hiss of seed.
loopnoise seeder 2 pinknoise highpass 2500 lowpass 7000 tremolo 12 90 gain -n -8
# The cutter bar's knives chatter in front of the reel's whirr.
loopnoise cutter 2 pinknoise bandpass 1800 900 tremolo 18 85 gain -n -5
# Wind in the open: a slow gust over a dull roar.
loopnoise wind 6 pinknoise lowpass 500 lowpass 500 tremolo 0.25 70 gain -n -6

# Birds: a few chirps (quick upward sweeps) spread over a four-second loop.
chirp() { $SOX -n -r $R -c 1 "$tmp/c$1.wav" synth "$2" sine "$3" fade q 0.01 "$2" 0.03 gain -n -6 pad 0 "$4"; }
chirp 1 0.09 3100:4200 0.12
chirp 2 0.07 3600:4800 0.55
chirp 3 0.12 2600:3900 0.9
chirp 4 0.06 4200:5200 0.08
$SOX "$tmp/c1.wav" "$tmp/c2.wav" "$tmp/c1.wav" "$tmp/c3.wav" "$tmp/c4.wav" "$tmp/c4.wav" "$tmp/c2.wav" \
    "$tmp/b.wav"
$SOX "$tmp/b.wav" "$tmp/b4.wav" pad 0 4.5 trim 0 4.5 gain -n -3
loop "$tmp/b4.wav" "$tmp/l.wav" 4
ogg birds "$tmp/l.wav"

# Evening crickets: a 4.5 kHz stridulation pulsed at 30 Hz, three chirps a second.
$SOX -n -r $R -c 1 "$tmp/k.wav" synth 3.5 sine 4500 tremolo 30 100 tremolo 3 100 gain -n -10
loop "$tmp/k.wav" "$tmp/l.wav" 3
ogg crickets "$tmp/l.wav"

# One-shots. shot NAME SECONDS SYNTH-AND-EFFECTS...
shot() {
    name=$1 secs=$2
    shift 2
    $SOX -n -r $R -c 1 "$tmp/s.wav" synth "$secs" "$@"
    ogg "$name" "$tmp/s.wav"
}
# The coin: two bell partials, a fourth apart, ringing out.
shot coin 0.45 sine 1976 sine 2637 remix 1v0.6,2v0.5 fade q 0.002 0.45 0.4 gain -n -3
# Brakes: a squeal of shoe on drum with a rasp under it.
shot brake 0.6 pinknoise sine 2900 remix 1v0.5,2v0.3 bandpass 2900 600 fade 0.04 0.6 0.3 gain -n -4
# A skid on gravel: stones kicked in a rattle.
shot skid 0.8 brownnoise highpass 700 tremolo 23 90 fade 0.03 0.8 0.4 gain -n -4
# A collision at full force (the game scales it by the impulse): a thud and a crunch.
$SOX -n -r $R -c 1 "$tmp/t.wav" synth 0.5 sine 110:35 fade q 0.002 0.5 0.45
$SOX -n -r $R -c 1 "$tmp/r.wav" synth 0.5 brownnoise lowpass 1800 fade q 0.002 0.5 0.42
$SOX -m "$tmp/t.wav" "$tmp/r.wav" "$tmp/s.wav" gain -n -1
ogg hit "$tmp/s.wav"
# The splash: a burst of water, then its drops.
shot splash 1.2 whitenoise lowpass 2500 highpass 150 fade q 0.01 1.2 1.0 tremolo 9 40 gain -n -3
# A trolley hitching: the pin's metallic clank.
shot hitch 0.4 pluck 880 pluck 1397 pluck 2217 remix 1v0.5,2v0.4,3v0.3 fade q 0.001 0.4 0.35 gain -n -4
# A gate swinging open: a creak rising on its hinge.
shot gate 0.9 sine 260:420 tremolo 28 80 lowpass 2000 fade 0.05 0.9 0.3 gain -n -6
# An arch passed: a bright rising third.
$SOX -n -r $R -c 1 "$tmp/a1.wav" synth 0.12 pluck %3 gain -n -4
$SOX -n -r $R -c 1 "$tmp/a2.wav" synth 0.35 pluck %7 fade q 0 0.35 0.3 gain -n -4
$SOX "$tmp/a1.wav" "$tmp/a2.wav" "$tmp/s.wav"
ogg arch "$tmp/s.wav"
# The win: a major arpeggio up to the octave; the fail: a minor fall.
jingle() {
    name=$1
    shift
    files=""
    i=0
    for n in "$@"; do
        i=$((i + 1))
        $SOX -n -r $R -c 1 "$tmp/j$i.wav" synth 0.18 pluck "%$n" pluck "%$((n + 12))" remix 1v0.7,2v0.3 gain -n -6
        files="$files $tmp/j$i.wav"
    done
    # shellcheck disable=SC2086
    $SOX $files "$tmp/js.wav" pad 0 0.6 fade q 0 -0 0.6 gain -n -3
    ogg "$name" "$tmp/js.wav"
}
jingle win 3 7 10 15 15
jingle fail 10 6 3 -2
# The interface: a button's tick, a panel's soft whoosh and the pause's falling pair.
shot button 0.05 sine 1800 fade q 0.001 0.05 0.045 gain -n -8
shot panel 0.3 pinknoise highpass 900 lowpass 5000 fade h 0.12 0.3 0.18 gain -n -10
$SOX -n -r $R -c 1 "$tmp/p1.wav" synth 0.12 sine 880 fade q 0.005 0.12 0.05 gain -n -8
$SOX -n -r $R -c 1 "$tmp/p2.wav" synth 0.2 sine 659 fade q 0.005 0.2 0.15 gain -n -8
$SOX "$tmp/p1.wav" "$tmp/p2.wav" "$tmp/s.wav"
ogg pause "$tmp/s.wav"

# Off the quarry's edge: loose stones slide, then the vehicle lands on rock below.
$SOX -n -r $R -c 1 "$tmp/f1.wav" synth 0.6 brownnoise highpass 400 lowpass 3000 tremolo 17 80 \
    fade 0.05 0.6 0.2 gain -n -8
$SOX -n -r $R -c 1 "$tmp/f2.wav" synth 0.8 sine 80:28 fade q 0.002 0.8 0.7 gain -n -2
$SOX -n -r $R -c 1 "$tmp/f3.wav" synth 0.8 brownnoise lowpass 1200 fade q 0.002 0.8 0.6 gain -n -5
$SOX -m "$tmp/f2.wav" "$tmp/f3.wav" "$tmp/f4.wav"
$SOX "$tmp/f1.wav" "$tmp/f4.wav" "$tmp/s.wav" gain -n -1
ogg fall "$tmp/s.wav"

# The farms' animals, heard from afar: voiced tones (a sawtooth's harmonics) through the
# band of the animal's mouth, so that a distant call is mostly that band.
# call OUT.wav SECONDS FROM:TO BANDPASS-CENTRE WIDTH: one gliding voiced segment.
call() {
    $SOX -n -r $R -c 1 "$1" synth "$2" sawtooth "$3" bandpass "$4" "$5" lowpass 3000 \
        fade q 0.04 "$2" 0.1 gain -n -3
}
# A cow's moo: up from 95 Hz and a long fall, through a low, open mouth.
call "$tmp/m1.wav" 0.45 95:125 450 350
call "$tmp/m2.wav" 1.1 125:88 400 350
$SOX "$tmp/m1.wav" "$tmp/m2.wav" "$tmp/s.wav" lowpass 1500 fade 0.1 -0 0.3 gain -n -2
ogg cow "$tmp/s.wav"
# A sheep's bleat: a nasal 320 Hz with the quick tremble of its voice.
call "$tmp/s1.wav" 0.75 330:300 1100 900
$SOX "$tmp/s1.wav" "$tmp/s.wav" tremolo 7 70 fade 0.05 -0 0.25 gain -n -2
ogg sheep "$tmp/s.wav"
# A dog's two barks: a short bright voiced burst with breath in it, twice.
$SOX -n -r $R -c 1 "$tmp/d1.wav" synth 0.16 sawtooth 520:380 bandpass 900 700 fade q 0.005 0.16 0.1 gain -n -3
$SOX -n -r $R -c 1 "$tmp/d2.wav" synth 0.16 pinknoise bandpass 1200 800 fade q 0.005 0.16 0.12 gain -n -12
$SOX -m "$tmp/d1.wav" "$tmp/d2.wav" "$tmp/d3.wav"
$SOX "$tmp/d3.wav" "$tmp/d4.wav" pad 0 0.18
$SOX "$tmp/d4.wav" "$tmp/d3.wav" "$tmp/s.wav" pad 0 0.1 gain -n -2
ogg dog "$tmp/s.wav"
# A rooster's crow: two short rising notes, a long held one and its fall.
call "$tmp/r1.wav" 0.14 560:700 1400 1000
call "$tmp/r2.wav" 0.14 620:760 1400 1000
call "$tmp/r3.wav" 0.6 800:860 1500 1000
call "$tmp/r4.wav" 0.35 860:560 1300 1000
$SOX "$tmp/r1.wav" "$tmp/r2.wav" "$tmp/r3.wav" "$tmp/r4.wav" "$tmp/s.wav" tremolo 22 25 gain -n -2
ogg rooster "$tmp/s.wav"
