// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The animals of the farms round a level, heard from far off: cows by the barns, sheep by
// the silos, a dog at the farmhouses and, by day, a rooster at the sheds. Only a farm some
// way off calls (one beside the lane would be a sound with nothing to see). Their places are
// the landscape's own farm buildings (its Scatter lists), so each is heard from where it
// stands as the camera moves. Each kind calls now and then on its own clock, which runs
// with the game's (a pause holds them); they only read the scene.
#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/audio/SceneAudio.hpp"
#include "platform/core/TreeFinds.hpp"
#include "platform/kits/Listener.hpp"

namespace fw {

class FarmAnimals {
  public:
    enum Kind { kCow, kSheep, kDog, kRooster, kKinds };
    // The mixer's keys of their voices, after EventSounds'.
    static constexpr std::uintptr_t kFirstKey = 40;

    // Heard much further than a vehicle: loudest within kNearMetres, gone at kFarMetres;
    // the nearest farm of a kind from kCloseMetres out is the one that calls.
    static constexpr float kNearMetres = 30.0f;
    static constexpr float kFarMetres = 400.0f;
    static constexpr float kCloseMetres = 60.0f;
    static constexpr float kVolume = 0.5f;  // at kNearMetres

    struct Spot {
        Kind kind = kCow;
        glm::vec3 at{0.0f};
    };
    // Where the scene's animals stand, in tree order.
    const std::vector<Spot>& spots(const Scene* scene);

    // dt: game seconds of this frame; evening: 0 (day) to 1, as the sky shows it.
    void frame(audio::FrameAudio& fa, const Scene* scene, const Listener& ear, double dt,
               bool timeRuns, float evening);

    static const char* clip(Kind kind);
    // Seconds from one call of a kind to its next, on average.
    static double meanGap(Kind kind);

  private:
    struct Caller {
        double wait = 0.0;  // game seconds to the next call
        std::uint64_t calls = 0;
        glm::vec3 at{0.0f};
        std::uint32_t seed = 0;
    };
    TreeFinds<Spot> spots_;
    const Scene* scene_ = nullptr;
    std::array<Caller, kKinds> callers_{};
};

}  // namespace fw
