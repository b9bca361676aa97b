#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes a seamless loop of a mono or stereo 16-bit WAV file.

    loop.py IN.wav OUT.wav LOOP_SECONDS [fade|add]

IN must be longer than LOOP_SECONDS: what lies past the loop's end is put onto the loop's
start, so the last sample of the loop runs into its first. "fade" (noise made longer for
the purpose) cross-fades it in at equal power; "add" (the ringing tails of a tune's last
notes) adds it as it is, as the notes would ring on over the tune's start."""
import array
import math
import sys
import wave


def main(src, dst, seconds, mode="fade"):
    with wave.open(src, "rb") as w:
        ch, width, rate, n = w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()
        if width != 2:
            sys.exit(f"{src}: 16-bit samples expected")
        data = array.array("h", w.readframes(n))
    loop = int(round(float(seconds) * rate))
    if loop >= n:
        sys.exit(f"{src}: {n} frames, not longer than the loop's {loop}")
    tail = n - loop
    out = [float(x) for x in data[: loop * ch]]
    for i in range(min(tail, loop)):
        # The head fades in as the tail fades out over the tail's length.
        t = (i + 0.5) / tail
        a, b = math.cos(t * math.pi / 2), math.sin(t * math.pi / 2)
        if mode == "add":
            a, b = 1.0, 1.0
        for c in range(ch):
            k = i * ch + c
            out[k] = out[k] * b + data[(loop + i) * ch + c] * a
    peak = max(1.0, max(abs(x) for x in out))
    scale = min(1.0, 32000.0 / peak)
    res = array.array("h", (int(round(x * scale)) for x in out))
    with wave.open(dst, "wb") as w:
        w.setnchannels(ch)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(res.tobytes())


if __name__ == "__main__":
    if len(sys.argv) not in (4, 5) or sys.argv[4:] not in ([], ["fade"], ["add"]):
        sys.exit(__doc__)
    main(*sys.argv[1:])
