// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Measures for recordings of the game: windows of a stereo recording as mono, their
// loudness, the fundamental of a low periodic sound and the share of energy above a
// frequency.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace fw::test {

// Seconds [from, to) of an interleaved stereo recording, as mono.
inline std::vector<float> monoSpan(const std::vector<float>& stereo, int rate, double from,
                                   double to) {
    const std::size_t frames = stereo.size() / 2;
    std::size_t a = std::min(frames, static_cast<std::size_t>(std::max(0.0, from) * rate));
    std::size_t b = std::min(frames, static_cast<std::size_t>(std::max(0.0, to) * rate));
    std::vector<float> out;
    for (std::size_t i = a; i < b; ++i) out.push_back(0.5f * (stereo[2 * i] + stereo[2 * i + 1]));
    return out;
}

inline double rms(const std::vector<float>& x) {
    double s = 0.0;
    for (float v : x) s += static_cast<double>(v) * v;
    return x.empty() ? 0.0 : std::sqrt(s / static_cast<double>(x.size()));
}

// The fundamental of a periodic sound between lo and hi Hz, by autocorrelation: the
// shortest lag whose correlation comes within 10% of the best, so that a sound that also
// repeats every second period is not heard an octave low. 0 when nothing repeats.
// The sound is low-passed first (two poles at 250 Hz), so the chimes and hiss over a
// low engine do not count.
inline double fundamentalHz(std::vector<float> x, int rate, double lo = 15.0, double hi = 200.0) {
    const float k = static_cast<float>(1.0 - std::exp(-2.0 * M_PI * 250.0 / rate));
    for (int pass = 0; pass < 2; ++pass) {
        float y = 0.0f;
        for (float& v : x) v = y += k * (v - y);
    }
    const int minLag = static_cast<int>(rate / hi), maxLag = static_cast<int>(rate / lo);
    if (static_cast<int>(x.size()) < 2 * maxLag) return 0.0;
    const int n = static_cast<int>(x.size()) - maxLag;
    std::vector<double> r(static_cast<std::size_t>(maxLag + 1), 0.0);
    double e0 = 0.0;
    for (int i = 0; i < n; ++i) e0 += static_cast<double>(x[i]) * x[i];
    if (e0 <= 0.0) return 0.0;
    double best = 0.0;
    for (int lag = minLag; lag <= maxLag; ++lag) {
        double s = 0.0, e1 = 0.0;
        for (int i = 0; i < n; ++i) {
            s += static_cast<double>(x[i]) * x[i + lag];
            e1 += static_cast<double>(x[i + lag]) * x[i + lag];
        }
        r[static_cast<std::size_t>(lag)] = s / std::sqrt(e0 * e1 + 1e-30);
        best = std::max(best, r[static_cast<std::size_t>(lag)]);
    }
    if (best < 0.3) return 0.0;
    for (int lag = minLag + 1; lag < maxLag; ++lag) {
        const double v = r[static_cast<std::size_t>(lag)];
        if (v >= 0.9 * best && v >= r[static_cast<std::size_t>(lag - 1)] &&
            v >= r[static_cast<std::size_t>(lag + 1)])
            return static_cast<double>(rate) / lag;
    }
    return 0.0;
}

// The loudness of one band (a two-pole band-pass of the given centre and Q), as RMS.
inline double bandRms(const std::vector<float>& x, int rate, double centre, double q) {
    const double w = 2.0 * M_PI * centre / rate, alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    const double b0 = alpha / a0, b2 = -alpha / a0;
    const double a1 = -2.0 * std::cos(w) / a0, a2 = (1.0 - alpha) / a0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0, sum = 0.0;
    for (float v : x) {
        const double y = b0 * v + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = v;
        y2 = y1;
        y1 = y;
        sum += y * y;
    }
    return x.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(x.size()));
}

// The share of a sound's energy above hz, over Hann-windowed blocks of 4096 samples.
inline double energyAbove(const std::vector<float>& x, int rate, double hz) {
    constexpr std::size_t N = 4096;
    double above = 0.0, all = 0.0;
    std::vector<std::complex<double>> a(N);
    for (std::size_t start = 0; start + N <= x.size(); start += N) {
        for (std::size_t i = 0; i < N; ++i) {
            const double w = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / N);
            a[i] = x[start + i] * w;
        }
        // Radix-2 FFT in place.
        for (std::size_t i = 1, j = 0; i < N; ++i) {
            std::size_t bit = N >> 1;
            for (; j & bit; bit >>= 1) j ^= bit;
            j ^= bit;
            if (i < j) std::swap(a[i], a[j]);
        }
        for (std::size_t len = 2; len <= N; len <<= 1) {
            const std::complex<double> wl = std::polar(1.0, -2.0 * M_PI / static_cast<double>(len));
            for (std::size_t i = 0; i < N; i += len) {
                std::complex<double> w(1.0);
                for (std::size_t k = 0; k < len / 2; ++k) {
                    const auto u = a[i + k], v = a[i + k + len / 2] * w;
                    a[i + k] = u + v;
                    a[i + k + len / 2] = u - v;
                    w *= wl;
                }
            }
        }
        for (std::size_t k = 1; k < N / 2; ++k) {
            const double p = std::norm(a[k]);
            all += p;
            if (static_cast<double>(k) * rate / N >= hz) above += p;
        }
    }
    return all > 0.0 ? above / all : 0.0;
}

}  // namespace fw::test
