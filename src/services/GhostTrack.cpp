// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/GhostTrack.hpp"

#include <array>
#include <cmath>
#include <limits>

namespace fw {

namespace {

// Packs a run's poses into a short checksummed byte string, unpacks it again, and gives the pose
// at a time between samples. encode() rounds each pose to whole numbers and writes differences of
// differences through putSigned() and putVarint(); decode() undoes this in the same order through
// Reader and checks each value on the way. The two must change together, since a byte string
// carries no field names. Headings are whole units of a circle and wrap, while places do not.
constexpr double kTurn = 6.283185307179586;
constexpr double kHeadingUnits = 65536.0;
// A level is a few hundred metres across; 1000 km is far past any place a vehicle can be.
constexpr std::int64_t kFarthestCm = 100'000'000;

std::uint32_t fnv1a(const std::string& bytes, std::size_t n) {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < n; ++i) {
        // The cast matters where char is signed: a byte above 0x7f would otherwise extend its sign
        // into the upper bits and change the sum.
        h ^= static_cast<unsigned char>(bytes[i]);
        h *= 16777619u;
    }
    return h;
}

// Low seven bits first, with the top bit set on every byte but the last: 300 becomes 0xAC 0x02.
void putVarint(std::string& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>((v & 0x7f) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

void putSigned(std::string& out, std::int64_t v) {
    // Folds the sign into the lowest bit so that small negatives stay short: 0, -1, 1, -2 become
    // 0, 1, 2, 3. The left shift is done unsigned, and v >> 63 is all ones for a negative v.
    putVarint(out, (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
}

// Heading steps are taken the short way round, so a turn through north is a small step.
std::int64_t wrapHeading(std::int64_t d) {
    // The result lies in -32768 to 32767. From 65530 to 10 the difference is -65520, which becomes
    // 16.
    d %= 65536;
    if (d >= 32768) d -= 65536;
    if (d < -32768) d += 65536;
    return d;
}

std::array<std::int64_t, 4> quantise(const GhostPose& p) {
    auto cm = [](float m) {
        const double c = std::round(static_cast<double>(m) * 100.0);
        // Held to the limit decode() accepts, which also keeps the cast to an integer in range.
        return static_cast<std::int64_t>(std::fmax(std::fmin(c, 1e8), -1e8));
    };
    double turns = static_cast<double>(p.yaw) / kTurn;
    turns -= std::floor(turns);
    // A turn just under 1 can round up to 65536, which the remainder brings back to 0. A yaw of a
    // quarter turn to the left is -0.25, then 0.75, then 49152.
    const auto heading = static_cast<std::int64_t>(std::llround(turns * kHeadingUnits)) % 65536;
    return {cm(p.position.x), cm(p.position.y), cm(p.position.z), heading};
}

class Reader {
  public:
    // Keeps a reference, so the bytes must outlive the reader. end is where the checksum begins,
    // so no read runs into it.
    Reader(const std::string& b, std::size_t end) : b_(b), end_(end) {}
    std::uint8_t u8() {
        if (at_ >= end_) fail("it ends early");
        return static_cast<std::uint8_t>(b_[at_++]);
    }
    std::uint64_t varint() {
        std::uint64_t v = 0;
        // Ten bytes at most, enough for 64 bits; a tenth that still asks for more is refused.
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t c = u8();
            v |= static_cast<std::uint64_t>(c & 0x7f) << shift;
            if (!(c & 0x80)) return v;
        }
        fail("a number in it is too long");
    }
    std::int64_t signedVarint() {
        const std::uint64_t z = varint();
        return static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1);
    }
    bool atEnd() const { return at_ == end_; }
    // Static, so decode() can report a fault before it has a Reader.
    [[noreturn]] static void fail(const std::string& why) {
        throw GhostError("the ghost track is unusable: " + why);
    }

  private:
    const std::string& b_;
    std::size_t end_;
    std::size_t at_ = 0;
};

}  // namespace

float yawOf(const glm::vec3& forward) {
    // The height of forward plays no part: +z gives 0, +x a quarter turn.
    return std::atan2(forward.x, forward.z);
}

double GhostTrack::duration() const {
    if (samples.size() < 2 || rate <= 0) return 0.0;
    // Counts intervals, not samples: 31 samples at 30 a second last 1 s.
    return static_cast<double>(samples.size() - 1) / rate;
}

GhostPose GhostTrack::at(double t) const {
    if (samples.empty()) return {};
    const double f = std::fmax(0.0, t * rate);
    const std::size_t last = samples.size() - 1;
    // Held to the last index while still a double, so a very late t is never cast out of range. At
    // 30 a second, t = 0.05 gives f = 1.5: sample 1, halfway to sample 2.
    const auto i = static_cast<std::size_t>(std::fmin(std::floor(f), static_cast<double>(last)));
    if (i >= last) return samples[last];
    const float w = static_cast<float>(f - static_cast<double>(i));
    const GhostPose& a = samples[i];
    const GhostPose& b = samples[i + 1];
    float turn = std::remainder(b.yaw - a.yaw, static_cast<float>(kTurn));
    // The yaw is not wrapped again: halfway from 6.2 to 0.1 it is about 6.29, past a full turn.
    return {a.position + (b.position - a.position) * w, a.yaw + turn * w};
}

std::string GhostTrack::encode() const {
    std::string out = "GH";
    out.push_back(static_cast<char>(kFormat));
    out.push_back(static_cast<char>(rate));
    out.push_back(static_cast<char>(vehicle));
    const std::size_t n = std::min(samples.size(), kMaxSamples);
    putVarint(out, n);
    std::vector<std::array<std::int64_t, 4>> q(n);
    for (std::size_t i = 0; i < n; ++i) q[i] = quantise(samples[i]);
    for (int c = 0; c < 4; ++c) {
        std::int64_t value = 0, step = 0;
        for (std::size_t i = 0; i < n; ++i) {
            std::int64_t d = q[i][c] - value;
            if (c == 3) d = wrapHeading(d);
            // step is still 0 at the second sample, so that one writes its whole step. Places 100,
            // 103, 107, 110 are written as 100, 3, 1, -1.
            putSigned(out, i == 0 ? q[i][c] : d - step);
            if (i > 0) step = d;
            value = q[i][c];
        }
    }
    const std::uint32_t sum = fnv1a(out, out.size());
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((sum >> (8 * k)) & 0xff));
    return out;
}

GhostTrack GhostTrack::decode(const std::string& bytes) {
    // Five header bytes, one of count and four of checksum are the least there can be; below that
    // the subtraction and the reads that follow would not hold.
    if (bytes.size() < 10) Reader::fail("it is " + std::to_string(bytes.size()) + " bytes long");
    const std::size_t end = bytes.size() - 4;
    std::uint32_t sum = 0;
    for (int k = 0; k < 4; ++k)
        sum |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[end + k])) << (8 * k);
    if (bytes[0] != 'G' || bytes[1] != 'H') Reader::fail("it does not start as a ghost track");
    Reader r(bytes, end);
    r.u8();
    r.u8();
    const std::uint8_t format = r.u8();
    // Tested before the checksum, so another format is reported as such.
    if (format != kFormat) Reader::fail("its format " + std::to_string(format) + " is unknown");
    if (fnv1a(bytes, end) != sum) Reader::fail("its checksum does not match");
    GhostTrack t;
    t.rate = r.u8();
    if (t.rate < 1 || t.rate > 240) Reader::fail("its rate " + std::to_string(t.rate) + " is none");
    t.vehicle = r.u8();
    const std::uint64_t n = r.varint();
    if (n == 0 || n > kMaxSamples)
        Reader::fail("its sample count " + std::to_string(n) + " is out of range");
    // Every value takes a byte at least: a count beyond the bytes left is a lie.
    if (n * 4 > end) Reader::fail("it is shorter than its " + std::to_string(n) + " samples");
    t.samples.resize(n);
    for (int c = 0; c < 4; ++c) {
        std::int64_t value = 0, step = 0;
        for (std::uint64_t i = 0; i < n; ++i) {
            const std::int64_t v = r.signedVarint();
            if (v > kFarthestCm || v < -kFarthestCm) Reader::fail("a value in it is out of range");
            if (i == 0) {
                value = v;
            } else {
                step += v;
                if (c == 3) step = wrapHeading(step);
                // Checking after each addition keeps the running sums small, far from overflow.
                if (step > kFarthestCm || step < -kFarthestCm)
                    Reader::fail("a step in it is out of range");
                value += step;
                // Brings the heading back to 0 to 65535, also from below: 10 with a step of -16
                // gives 65530.
                if (c == 3) value = ((value % 65536) + 65536) % 65536;
            }
            if (value > kFarthestCm || value < -kFarthestCm)
                Reader::fail("a place in it is out of range");
            GhostPose& p = t.samples[i];
            if (c == 3)
                p.yaw = static_cast<float>(static_cast<double>(value) / kHeadingUnits * kTurn);
            else
                p.position[c] = static_cast<float>(static_cast<double>(value) / 100.0);
        }
    }
    if (!r.atEnd()) Reader::fail("it has bytes after its samples");
    return t;
}

}  // namespace fw
