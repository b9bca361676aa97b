// SPDX-License-Identifier: GPL-3.0-or-later
// The ghost track's encoding: what goes in comes back to within its steps (a centimetre,
// 1/65536 of a turn), and bytes that are not a track are refused with a reason.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "services/GhostTrack.hpp"

namespace {

// Makes synthetic tracks, sends them through encode() and decode(), and compares each sample with
// the one that went in; a further test edits the encoded bytes and expects a fw::GhostError that
// names the reason. path() supplies the tracks and headingGap() compares angles across the wrap.
// putChecksum() seals edited bytes again, so that decode() gets past the checksum to the check a
// case is about.
constexpr float kPi = 3.14159265f;

// A sample is stored before the step is taken, so the first lies at the start point and n samples
// span n - 1 intervals. The yaw is left unwrapped and may run past a full turn.
fw::GhostTrack path(int n, float speed, float turnRate, float startYaw = 0.0f) {
    fw::GhostTrack t;
    t.vehicle = 2;
    glm::vec3 p{-120.5f, 0.3f, 88.25f};
    float yaw = startYaw;
    for (int i = 0; i < n; ++i) {
        t.samples.push_back({p, yaw});
        p += glm::vec3(std::sin(yaw), 0.0f, std::cos(yaw)) * (speed / t.rate);
        yaw += turnRate / t.rate;
    }
    return t;
}

// The remainder lies between minus and plus half a turn, so headings a whole turn apart count as
// equal: 3 and -3 differ by 6, which leaves a gap of about 0.283.
float headingGap(float a, float b) {
    return std::fabs(std::remainder(a - b, 2.0f * kPi));
}

// Replaces the last four bytes, so the string needs at least four. The sum is 32-bit FNV-1a over
// everything before them, stored lowest byte first.
void putChecksum(std::string& bytes) {
    bytes.resize(bytes.size() - 4);
    std::uint32_t h = 2166136261u;
    for (char c : bytes) {
        // Where char is signed, a byte of 0x80 or more would be sign-extended without the cast and
        // spoil the upper bits of the sum.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<char>((h >> (8 * k)) & 0xff));
}

TEST(GhostTrack, ComesBackToWithinItsSteps) {
    const struct {
        const char* name;
        fw::GhostTrack track;
    } cases[] = {
        {"standing", path(90, 0.0f, 0.0f)},
        {"straight and fast", path(600, 30.0f, 0.0f)},
        // Round and round: the heading passes through half a turn and back to 0 many times.
        {"circling", path(900, 8.0f, 2.5f, 3.0f)},
        {"circling the other way", path(900, 8.0f, -2.5f, -3.0f)},
        {"one sample", path(1, 0.0f, 0.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fw::GhostTrack back = fw::GhostTrack::decode(c.track.encode());
        EXPECT_EQ(back.vehicle, 2);
        EXPECT_EQ(back.rate, c.track.rate);
        ASSERT_EQ(back.samples.size(), c.track.samples.size());
        float worstPlace = 0.0f, worstHeading = 0.0f;
        for (std::size_t i = 0; i < back.samples.size(); ++i) {
            worstPlace = std::max(
                worstPlace, glm::distance(back.samples[i].position, c.track.samples[i].position));
            worstHeading =
                std::max(worstHeading, headingGap(back.samples[i].yaw, c.track.samples[i].yaw));
        }
        // All three axes off by 0.005 at once gives 0.005 * sqrt(3), about 0.00866.
        EXPECT_LE(worstPlace, 0.0087f);  // half a centimetre on each axis
        // Rounding is off by at most half a step: 2 pi / 65536 / 2. The 1e-5 is room for float
        // error.
        EXPECT_LE(worstHeading, kPi / 65536.0f + 1e-5f);
    }
}

TEST(GhostTrack, ASmoothPathTakesAFewBytesASample) {
    const std::string bytes = path(1800, 12.0f, 0.4f).encode();  // a minute of driving
    EXPECT_LT(bytes.size(), 1800u * 4u + 64u);
}

TEST(GhostTrack, PosesBetweenSamplesFollowThePath) {
    fw::GhostTrack t;
    t.samples = {{{0, 0, 0}, 3.0f}, {{3, 0, 0}, -3.0f}, {{3, 0, 6}, -3.0f}};
    EXPECT_DOUBLE_EQ(t.duration(), 2.0 / t.rate);
    const fw::GhostPose mid = t.at(0.5 / t.rate);
    EXPECT_NEAR(mid.position.x, 1.5f, 1e-5f);
    // 3 to -3 radians is the short way through half a turn, not back through 0.
    EXPECT_NEAR(headingGap(mid.yaw, kPi), 0.0f, 1e-4f);
    // 1.25 intervals is a quarter of the way from the second sample to the third: 0.25 * 6 = 1.5.
    // Times outside the track hold its first or last position.
    EXPECT_NEAR(t.at(1.25 / t.rate).position.z, 1.5f, 1e-5f);
    EXPECT_EQ(t.at(-1.0).position, t.samples[0].position);
    EXPECT_EQ(t.at(99.0).position, t.samples[2].position);
}

TEST(GhostTrack, BytesThatAreNoTrackAreRefusedSayingWhy) {
    const std::string good = path(120, 10.0f, 0.5f).encode();
    // With fixSum false the old sum stays behind the changed bytes, which is how a changed byte is
    // caught as a checksum error.
    auto with = [&](auto change, bool fixSum = true) {
        std::string b = good;
        change(b);
        if (fixSum) putChecksum(b);
        return b;
    };
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "0 bytes long"},
        {"cut short", good.substr(0, good.size() / 2), "checksum"},
        {"cut short, checksum made to fit", with([](std::string& b) { b.erase(40, 3); }),
         "ends early"},
        {"another format", with([](std::string& b) { b[2] = 7; }), "format 7"},
        {"not a track", with([](std::string& b) { b[0] = 'X'; }), "does not start"},
        {"a changed byte", with([](std::string& b) { b[30] ^= 0x10; }, false), "checksum"},
        {"a rate of 0", with([](std::string& b) { b[3] = 0; }), "rate 0"},
        {"more samples than bytes", with([](std::string& b) { b.replace(5, 1, "\xff\x7f"); }),
         "shorter"},
        {"bytes after the samples", with([](std::string& b) { b.insert(b.size() - 4, "xx"); }),
         "after its samples"},
        {"a number that never ends",
         with([](std::string& b) { b.replace(10, 12, std::string(12, '\xff')); }), "too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            fw::GhostTrack::decode(c.bytes);
            ADD_FAILURE() << "decoded";
        } catch (const fw::GhostError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

}  // namespace
