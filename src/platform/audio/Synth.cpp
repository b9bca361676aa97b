// SPDX-License-Identifier: GPL-3.0-or-later
// The stand-ins of the first clips the game had, made by a small synthesiser: heard when
// their files under assets/sounds/ are missing or broken. Each music track is a looping 16-bar tune (bass, pad, lead and light
// percussion) whose note tails wrap round to the start, so the loop has no seam.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/audio/Clip.hpp"

namespace fw::audio {

namespace {

constexpr double kTau = 6.283185307179586;

double midiHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// A tiny deterministic random source: the tunes come out the same on every run.
struct Lcg {
    std::uint32_t s;
    std::uint32_t next() {
        s = s * 1664525u + 1013904223u;
        return s >> 8;
    }
    float unit() { return static_cast<float>(next() & 0xFFFF) / 65535.0f; }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
};

enum class Timbre { Pluck, Flute, Bell, Bass, Pad, Kick, Hat };

struct Canvas {
    std::vector<float> buf;
    int rate;
    bool wrap;  // note tails that run past the end continue at the start
    void add(std::size_t i, float v) {
        if (i < buf.size())
            buf[i] += v;
        else if (wrap && !buf.empty())
            buf[i % buf.size()] += v;
    }
};

void note(Canvas& c, double start, double dur, double hz, float amp, Timbre t,
          Lcg* noise = nullptr) {
    const double rate = c.rate;
    double tail = 0.0;
    switch (t) {
        case Timbre::Pluck:
            tail = 0.6;
            break;
        case Timbre::Bell:
            tail = 1.2;
            break;
        case Timbre::Flute:
            tail = 0.12;
            break;
        case Timbre::Bass:
            tail = 0.08;
            break;
        case Timbre::Pad:
            tail = 0.5;
            break;
        case Timbre::Kick:
            dur = 0.0;
            tail = 0.35;
            break;
        case Timbre::Hat:
            dur = 0.0;
            tail = 0.06;
            break;
    }
    const std::size_t first = static_cast<std::size_t>(start * rate);
    const std::size_t count = static_cast<std::size_t>((dur + tail) * rate);
    double phase = 0.0;
    float lp = 0.0f;
    for (std::size_t n = 0; n < count; ++n) {
        double time = n / rate;
        double env = 0.0, s = 0.0;
        double rel = time > dur ? (time - dur) : 0.0;
        switch (t) {
            case Timbre::Pluck: {
                env = std::exp(-time * 5.0) * std::min(1.0, time * 400.0);
                if (time > dur) env *= std::exp(-rel * 12.0);
                s = std::sin(phase) + 0.5 * std::sin(2 * phase) * std::exp(-time * 8.0) +
                    0.25 * std::sin(3 * phase) * std::exp(-time * 12.0);
                break;
            }
            case Timbre::Bell: {
                env = std::exp(-time * 3.0) * std::min(1.0, time * 300.0);
                s = std::sin(phase) + 0.35 * std::sin(2.76 * phase) * std::exp(-time * 6.0) +
                    0.2 * std::sin(5.4 * phase) * std::exp(-time * 10.0);
                break;
            }
            case Timbre::Flute: {
                double attack = std::min(1.0, time / 0.05);
                env = attack * (time > dur ? std::max(0.0, 1.0 - rel / tail) : 1.0);
                s = std::sin(phase) + 0.18 * std::sin(2 * phase) + 0.05 * std::sin(3 * phase);
                break;
            }
            case Timbre::Bass: {
                double attack = std::min(1.0, time / 0.01);
                env = attack * (0.55 + 0.45 * std::exp(-time * 6.0));
                if (time > dur) env *= std::max(0.0, 1.0 - rel / tail);
                s = std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase);
                break;
            }
            case Timbre::Pad: {
                double attack = std::min(1.0, time / 0.35);
                env = attack * (time > dur ? std::max(0.0, 1.0 - rel / tail) : 1.0);
                s = std::sin(phase) + 0.3 * std::sin(phase * 2.003) + 0.12 * std::sin(phase * 3.0);
                break;
            }
            case Timbre::Kick: {
                env = std::exp(-time * 14.0);
                s = std::sin(phase);
                break;
            }
            case Timbre::Hat: {
                env = std::exp(-time * 70.0);
                float w = noise ? noise->unit() * 2.0f - 1.0f : 0.0f;
                lp += 0.5f * (w - lp);
                s = w - lp;  // the high part of white noise
                break;
            }
        }
        double f = hz;
        if (t == Timbre::Flute && time > 0.15) f *= 1.0 + 0.004 * std::sin(kTau * 5.0 * time);
        if (t == Timbre::Kick) f = 48.0 + 90.0 * std::exp(-time * 30.0);
        phase += kTau * f / rate;
        c.add(first + n, static_cast<float>(s * env * amp));
    }
}

void normalise(std::vector<float>& v, float peak) {
    float m = 0.0f;
    for (float x : v) m = std::max(m, std::fabs(x));
    if (m <= 0.0f) return;
    float k = peak / m;
    for (float& x : v) x *= k;
}

struct TrackStyle {
    const char* name;
    int bpm;
    int root;  // midi note of the key's tonic, in the lead's octave
    bool minor;
    int chords[8];  // scale degree of each bar's chord (repeated for bars 8..15)
    Timbre lead;
    std::uint32_t seed;
    bool drums;
};

Clip makeTrack(const TrackStyle& st, int rate) {
    static const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
    static const int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
    const int* scale = st.minor ? kMinor : kMajor;
    auto degreeNote = [&](int degree) {  // scale degree (any integer) to a midi note offset
        int oct = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
        int d = degree - oct * 7;
        return st.root + oct * 12 + scale[d];
    };
    const double beat = 60.0 / st.bpm;
    const int bars = 16;
    Canvas c{std::vector<float>(static_cast<std::size_t>(bars * 4 * beat * rate), 0.0f), rate,
             true};
    Lcg rng{st.seed};
    Lcg noise{st.seed ^ 0x9e3779b9u};

    // Rhythms of one bar in eighth notes.
    static const std::vector<std::vector<int>> kRhythms = {
        {2, 2, 2, 2}, {1, 1, 2, 2, 2}, {3, 1, 2, 2},   {2, 1, 1, 4},
        {2, 2, 4},    {4, 2, 2},       {1, 1, 1, 1, 4}};
    // Melody of eight bars, as (start eighth, length in eighths, scale degree).
    struct N {
        int at, len, degree;
    };
    std::vector<std::vector<N>> phrase(8);
    int prev = 2;
    for (int bar = 0; bar < 8; ++bar) {
        int chord = st.chords[bar];
        const auto& rhythm = (bar == 3 || bar == 7)
                                 ? kRhythms[bar == 7 ? 5 : 4]
                                 : kRhythms[rng.below(static_cast<int>(kRhythms.size()))];
        int at = 0;
        for (std::size_t i = 0; i < rhythm.size(); ++i) {
            int degree;
            bool last = i + 1 == rhythm.size();
            if ((bar == 7) && last) {
                degree = 7;  // home
            } else if (at % 4 == 0) {
                // Strong beats take a chord tone close to the last note.
                int best = chord, bestDist = 99;
                for (int octave = 0; octave <= 7; octave += 7)
                    for (int k = 0; k < 3; ++k) {
                        int cand = chord + 2 * k + octave;
                        int dist = std::abs(cand - prev) + (rng.below(3));
                        if (dist < bestDist) bestDist = dist, best = cand;
                    }
                degree = best;
            } else {
                int stepBy = rng.below(5) - 2;
                if (stepBy == 0) stepBy = 1;
                degree = prev + stepBy;
            }
            degree = std::clamp(degree, 0, 11);
            phrase[bar].push_back({at, rhythm[i], degree});
            prev = degree;
            at += rhythm[i];
        }
    }
    const double eighth = beat / 2.0;
    for (int bar = 0; bar < bars; ++bar) {
        const int chord = st.chords[bar % 8];
        const double barStart = bar * 4 * beat;
        const bool intro = bar < 2;
        // Bass: root on 1 and 3, fifth on the "and" of 4.
        int bassRoot = degreeNote(chord) - 24;
        note(c, barStart, beat * 1.7, midiHz(bassRoot), 0.32f, Timbre::Bass);
        note(c, barStart + 2 * beat, beat * 1.2, midiHz(bassRoot), 0.28f, Timbre::Bass);
        note(c, barStart + 3.5 * beat, beat * 0.4, midiHz(degreeNote(chord + 4) - 24), 0.22f,
             Timbre::Bass);
        // Pad: the chord, held for the bar.
        for (int k = 0; k < 3; ++k)
            note(c, barStart, 4 * beat - 0.1, midiHz(degreeNote(chord + 2 * k) - 12), 0.06f,
                 Timbre::Pad);
        // Light percussion: kick on 1 and 3, hats on the off-beats.
        if (st.drums && !intro) {
            for (int b = 0; b < 4; ++b) {
                if (b % 2 == 0) note(c, barStart + b * beat, 0, 0, 0.35f, Timbre::Kick);
                note(c, barStart + (b + 0.5) * beat, 0, 0, 0.06f, Timbre::Hat, &noise);
            }
        }
        if (intro) continue;
        // Lead: the eight-bar phrase, then its first half again and its ending, so the
        // tune comes home just before the loop starts over.
        int pbar = bar < 14 ? (bar - 2) % 8 : bar - 8;
        for (const N& n : phrase[static_cast<std::size_t>(pbar)]) {
            double start = barStart + n.at * eighth;
            note(c, start, n.len * eighth * 0.9, midiHz(degreeNote(n.degree)), 0.22f, st.lead);
        }
        // A counter-melody bell on the last bar of each half.
        if (bar == 9 || bar == 15)
            note(c, barStart + 2 * beat, beat * 2, midiHz(degreeNote(chord + 4) + 12), 0.08f,
                 Timbre::Bell);
    }
    normalise(c.buf, 0.55f);
    return Clip{st.name, rate, std::move(c.buf)};
}

Clip makeCoin(int rate) {
    Canvas c{std::vector<float>(static_cast<std::size_t>(0.4 * rate), 0.0f), rate, false};
    auto blip = [&](double start, double dur, double hz) {
        std::size_t first = static_cast<std::size_t>(start * rate);
        std::size_t n = static_cast<std::size_t>(dur * rate);
        double ph = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            double t = static_cast<double>(i) / rate;
            double env = std::min(1.0, t * 500.0) * std::exp(-t * (dur < 0.1 ? 10.0 : 9.0));
            double s = std::sin(ph) + std::sin(3 * ph) / 3.0 + std::sin(5 * ph) / 5.0;
            ph += kTau * hz / rate;
            c.add(first + i, static_cast<float>(s * env));
        }
    };
    blip(0.0, 0.08, midiHz(83));   // B5
    blip(0.07, 0.32, midiHz(88));  // E6
    normalise(c.buf, 0.6f);
    return Clip{"coin", rate, std::move(c.buf)};
}

Clip makeEngine(int rate) {
    // One second with whole-hertz partials only, so that the loop is seamless.
    std::vector<float> v(static_cast<std::size_t>(rate), 0.0f);
    Lcg noise{12345u};
    float lp = 0.0f;
    for (std::size_t i = 0; i < v.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        double s = 0.0;
        for (int h = 1; h <= 8; ++h) s += std::sin(kTau * 40.0 * h * t + h * 0.7) / (h * 1.3);
        // Firing pulses: a gentle throb at 20 Hz.
        s *= 0.75 + 0.25 * std::sin(kTau * 20.0 * t);
        lp += 0.08f * ((noise.unit() * 2.0f - 1.0f) - lp);
        v[i] = static_cast<float>(s) + lp * 0.6f;
    }
    normalise(v, 0.5f);
    return Clip{"engine", rate, std::move(v)};
}

}  // namespace

ClipBank makeStandardClips(int rate) {
    ClipBank bank;
    bank.add(makeTrack(
        {"music0", 100, 72, false, {0, 4, 5, 3, 0, 4, 3, 4}, Timbre::Pluck, 7u, true}, rate));
    bank.add(makeTrack(
        {"music1", 84, 67, false, {0, 5, 3, 4, 0, 5, 1, 4}, Timbre::Flute, 21u, false}, rate));
    bank.add(makeTrack({"music2", 116, 69, true, {0, 5, 2, 6, 0, 5, 3, 4}, Timbre::Bell, 99u, true},
                       rate));
    bank.add(makeCoin(rate));
    bank.add(makeEngine(rate));
    return bank;
}

}  // namespace fw::audio
