// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sounds of what happens, found by looking at the game once a frame (the scripts know
// nothing of them): the knocks the vehicle kit reports (SoundCues), what the player's
// vehicle drives into (a failure zone, splashing into water and falling anywhere else, with
// the fail's jingle; a gate, an arch), the soil its implement works (plough, seed drill,
// cutter: a loop, and the engine's load), a trolley hitched on, a panel opening and the
// pause's mute. The world's sounds are heard
// from where they happened (Listener) and keep the scripts' master volume and pause; the
// panels and the pause are the interface's, heard the same everywhere and through a pause.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/audio/SceneAudio.hpp"
#include "platform/core/TreeFinds.hpp"
#include "platform/kits/Listener.hpp"

namespace fw {

class CarController;
class Panel;

class EventSounds {
  public:
    // The mixer's keys of these voices, after GameSound's own.
    enum Key : std::uintptr_t {
        kHit = 24,
        kSplash,
        kGate,
        kArch,
        kHitch,
        kFail,
        kPanel,
        kPause,
        kSoil,
        kFall,
        kKeysEnd
    };

    // car: the player's vehicle (null: none); ear: where the world is heard from.
    void frame(audio::FrameAudio& fa, const Scene* scene, const CarController* car,
               const Listener& ear, bool timeRuns);
    // The clip of the implement working the soil this frame, or null: the engine is
    // under load while it is set.
    const char* soil() const { return soil_; }
    // A scene's own source playing in a level (the coin): heard from where the event that
    // started it happened, what the vehicle entered in the frame it was started (the
    // object tagged as its clip is named first), else the vehicle.
    void placeSource(audio::SourceState& s, const Listener& ear);
    static constexpr float kSourceNearMetres = 12.0f;

  private:
    // A one-shot of the world, started again at each step of count, heard from at.
    struct Shot {
        std::uint64_t count = 0;
        glm::vec3 at{0.0f};
        float volume = 0.0f;
        void again(const glm::vec3& where, float v) {
            ++count;
            at = where;
            volume = v;
        }
    };
    void heard(audio::FrameAudio& fa, Key key, const char* clip, const Shot& shot,
               const Listener& ear, bool timeRuns) const;
    void knocks();
    void contacts(const CarController& car, bool timeRuns);
    void hitches(const CarController& car);
    void screen(const Scene* scene, bool player);

    const Scene* scene_ = nullptr;
    const CarController* car_ = nullptr;
    std::vector<const SceneObject*> touching_;  // sorted
    std::vector<const SceneObject*> entered_;   // this frame's, in touching_'s order
    // Where each scene source was last started, and at which of its starts.
    struct Anchor {
        std::uintptr_t key = 0;
        std::uint64_t playCount = 0;
        glm::vec3 at{0.0f};
    };
    std::vector<Anchor> anchors_;
    int trolleys_ = -1;  // < 0: not counted yet on this vehicle
    const char* soil_ = nullptr;
    TreeFinds<const Panel*> panels_;
    std::vector<const Panel*> shown_;  // sorted
    float volume_ = -1.0f;             // the master volume of the last frame; < 0 none yet
    Shot hit_, splash_, fall_, gate_, arch_, hitch_;
    std::uint64_t fails_ = 0, opened_ = 0, pauses_ = 0;
};

}  // namespace fw
