// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/kits/FarmAnimals.hpp"

#include <algorithm>
#include <string_view>

#include "platform/core/Scatter.hpp"

namespace fw {

namespace {

// Which farm building an animal is heard at.
bool kindAt(std::string_view model, FarmAnimals::Kind& kind) {
    if (model == "barn")
        kind = FarmAnimals::kCow;
    else if (model == "silo")
        kind = FarmAnimals::kSheep;
    else if (model == "house")
        kind = FarmAnimals::kDog;
    else if (model == "shed")
        kind = FarmAnimals::kRooster;
    else
        return false;
    return true;
}

// Parents come before their children, so the spots keep tree order, which later settles ties
// between equally distant farms.
void collect(const SceneObject& o, std::vector<FarmAnimals::Spot>& out) {
    for (auto& c : o.components()) {
        // The class info is compared by address, so only an exact Scatter gets through and the
        // static_cast below is sound.
        if (&c->info() != &Scatter::classInfo()) continue;
        const auto& list = static_cast<const Scatter&>(*c);
        FarmAnimals::Kind kind;
        // kindAt sets the kind only when it returns true; other models are passed over before it
        // is read.
        if (list.followView || !kindAt(list.model, kind)) continue;
        const glm::mat4 m = o.worldMatrix();
        // Column 3 of the combined matrix is its translation: the copy's place in the world.
        for (std::size_t i = 0; i < list.count(); ++i)
            out.push_back({kind, glm::vec3((m * list.local(i))[3])});
    }
    for (auto& ch : o.children()) collect(*ch, out);
}

// The next of a fixed sequence, 0 to 1: the same calls on every run.
double nextUnit(std::uint32_t& seed) {
    // Unsigned overflow wraps modulo 2^32, which the sequence relies on. Seed 7919 becomes
    // 1310375810, whose upper 24 bits give about 0.305; the result never reaches 1.
    seed = seed * 1664525u + 1013904223u;
    return static_cast<double>(seed >> 8) / static_cast<double>(1u << 24);
}

}  // namespace

const char* FarmAnimals::clip(Kind kind) {
    // In the order of Kind, as are the gaps below; kKinds itself is no valid index.
    static const char* const clips[kKinds] = {"cow", "sheep", "dog", "rooster"};
    return clips[kind];
}

double FarmAnimals::meanGap(Kind kind) {
    static const double gaps[kKinds] = {9.0, 12.0, 15.0, 20.0};
    return gaps[kind];
}

const std::vector<FarmAnimals::Spot>& FarmAnimals::spots(const Scene* scene) {
    return spots_.of(scene, collect);
}

void FarmAnimals::frame(audio::FrameAudio& fa, const Scene* scene, const Listener& ear, double dt,
                        bool timeRuns, float evening) {
    const std::vector<Spot>& all = spots(scene);
    if (scene != scene_) {
        // A new scene starts every kind's clock afresh, a few seconds apart.
        scene_ = scene;
        for (int k = 0; k < kKinds; ++k) {
            Caller& c = callers_[static_cast<std::size_t>(k)];
            c = Caller{};
            c.seed = 7919u * static_cast<std::uint32_t>(k + 1);
            // A cow first calls after 2 to 6.5 s: its seed 7919 draws 0.305, so 2 + 4.5 * 0.305,
            // about 3.4 s.
            c.wait = 2.0 + 0.5 * meanGap(static_cast<Kind>(k)) * nextUnit(c.seed);
        }
    }
    // Without a valid ear the clocks stand still too, though a new scene has already reset them.
    if (!ear.valid) return;
    for (int k = 0; k < kKinds; ++k) {
        const auto kind = static_cast<Kind>(k);
        Caller& c = callers_[static_cast<std::size_t>(k)];
        if (timeRuns) c.wait -= dt;
        if (c.wait <= 0.0) {
            // Added rather than assigned, so the overshoot of this frame counts towards the next
            // gap: 5.4 to 12.6 s for a cow. The clock is wound on even when nothing calls below.
            c.wait += meanGap(kind) * (0.6 + 0.8 * nextUnit(c.seed));
            // The rooster keeps to the day; the one of its kind nearest the ear calls, from
            // far enough off.
            const Spot* nearest = nullptr;
            float best = kFarMetres;
            for (const Spot& s : all) {
                const float d = glm::distance(s.at, ear.at);
                if (s.kind == kind && d >= kCloseMetres && d < best) {
                    best = d;
                    nearest = &s;
                }
            }
            if (nearest && !(kind == kRooster && evening > 0.5f)) {
                // The place is kept with the count, so a call stays at its farm even if another
                // becomes the nearest meanwhile.
                ++c.calls;
                c.at = nearest->at;
            }
        }
        audio::SourceState* s = audio::addOneShot(fa, kFirstKey + static_cast<std::uintptr_t>(k),
                                                  clip(kind), kVolume, c.calls);
        if (!s) continue;
        s->paused = !timeRuns;
        // Placed anew each frame, as the ear may have moved since the call began.
        if (!ear.place(*s, c.at, kVolume, kNearMetres, kFarMetres)) s->volume = 0.0f;
    }
}

}  // namespace fw
