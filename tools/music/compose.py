#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the game's music as General MIDI files: compose.py OUT_DIR.

Four tunes of sixteen bars: the menus' (music0), the showroom's (music1) and the level
selections' of the farming (music2) and wheat (music3) modes. Each is an intro of two
bars (bass and chords), an eight-bar melody, its first half again and its ending, so the
tune comes home just before it starts over. Two bars of silence follow the last bar:
render.sh keeps what rings into them and lays it over the start, which closes the loop.
The melodies come from a fixed seed: the files are the same on every run."""
import os
import random
import sys

import mido

MAJOR = [0, 2, 4, 5, 7, 9, 11]
MINOR = [0, 2, 3, 5, 7, 8, 10]
TPB = 480  # ticks a beat

# name, tempo, tonic (midi), minor, chord degrees of bars 0..7, lead, chords, bass, seed, drums
TUNES = [
    ("music0", 100, 72, False, [0, 4, 5, 3, 0, 4, 3, 4], 24, 0, 32, 7, True),      # nylon guitar, piano
    ("music1", 84, 67, False, [0, 5, 3, 4, 0, 5, 1, 4], 4, 48, 33, 21, False),     # e. piano, strings
    ("music2", 116, 69, True, [0, 5, 2, 6, 0, 5, 3, 4], 21, 25, 32, 99, True),     # accordion, guitar
    ("music3", 92, 65, False, [0, 3, 4, 0, 5, 3, 1, 4], 73, 46, 32, 42, False),    # flute, harp
]


def degree_note(root, scale, degree):
    octave, d = divmod(degree, 7)
    return root + 12 * octave + scale[d]


def compose(name, bpm, root, minor, chords, lead, pad, bass, seed, drums):
    rng = random.Random(seed)
    scale = MINOR if minor else MAJOR
    beat = TPB
    bar = 4 * beat
    events = []  # (tick, order, message): note-offs sort before note-ons at one tick

    def note(ch, start, length, pitch, vel):
        events.append((start, 1, mido.Message("note_on", channel=ch, note=pitch, velocity=vel)))
        events.append((start + length, 0, mido.Message("note_off", channel=ch, note=pitch)))

    rhythms = [[2, 2, 2, 2], [1, 1, 2, 2, 2], [3, 1, 2, 2], [2, 1, 1, 4], [2, 2, 4], [4, 2, 2],
               [1, 1, 1, 1, 4]]
    phrase = []
    prev = 2
    for b in range(8):
        chord = chords[b]
        rhythm = rhythms[4] if b == 3 else rhythms[5] if b == 7 else rng.choice(rhythms)
        at, notes = 0, []
        for i, length in enumerate(rhythm):
            if b == 7 and i == len(rhythm) - 1:
                degree = 7  # home
            elif at % 4 == 0:
                # Strong beats take the chord tone nearest the last note.
                cands = [chord + 2 * k + o for k in range(3) for o in (0, 7)]
                degree = min(cands, key=lambda c: abs(c - prev) + rng.randrange(3))
            else:
                degree = prev + rng.choice([-2, -1, 1, 1, 2])
            degree = max(0, min(11, degree))
            notes.append((at, length, degree))
            prev = degree
            at += length
        phrase.append(notes)

    eighth = beat // 2
    for b in range(16):
        chord = chords[b % 8]
        t0 = b * bar
        low = degree_note(root, scale, chord) - 24
        note(2, t0, int(beat * 1.7), low, 84)
        note(2, t0 + 2 * beat, int(beat * 1.2), low, 76)
        note(2, t0 + int(3.5 * beat), int(beat * 0.4), degree_note(root, scale, chord + 4) - 24, 70)
        for k in range(3):
            note(1, t0, bar - eighth // 2, degree_note(root, scale, chord + 2 * k) - 12, 46)
        if drums and b >= 2:
            for q in range(4):
                if q % 2 == 0:
                    note(9, t0 + q * beat, eighth, 36, 80)  # bass drum
                else:
                    note(9, t0 + q * beat, eighth, 37, 50)  # side stick
                note(9, t0 + q * beat + eighth, eighth // 2, 42, 38)  # closed hi-hat
        if b < 2:
            continue
        pbar = (b - 2) % 8 if b < 14 else b - 8
        for at, length, degree in phrase[pbar]:
            vel = 92 if at % 4 == 0 else 78
            note(0, t0 + at * eighth, int(length * eighth * 0.9), degree_note(root, scale, degree), vel)

    mid = mido.MidiFile(ticks_per_beat=TPB)
    track = mido.MidiTrack()
    mid.tracks.append(track)
    track.append(mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(bpm), time=0))
    for ch, program in ((0, lead), (1, pad), (2, bass)):
        track.append(mido.Message("program_change", channel=ch, program=program, time=0))
    track.append(mido.Message("control_change", channel=1, control=7, value=70, time=0))
    track.append(mido.Message("control_change", channel=9, control=7, value=80, time=0))
    now = 0
    for tick, _, msg in sorted(events, key=lambda e: (e[0], e[1])):
        track.append(msg.copy(time=tick - now))
        now = tick
    # Two bars of nothing after the last bar, for the tails to ring in.
    track.append(mido.MetaMessage("end_of_track", time=18 * bar - now))
    return mid, 16 * 4 * 60.0 / bpm


def main(out):
    os.makedirs(out, exist_ok=True)
    for tune in TUNES:
        mid, seconds = compose(*tune)
        mid.save(os.path.join(out, tune[0] + ".mid"))
        print(f"{tune[0]} {seconds!r}")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
