// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main thread's half of the audio layer: once a frame it reads the live audio
// sources of the loaded scene, hands the mixer a snapshot of them and writes back how far
// each has played (AudioSource::position).
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/EngineSound.hpp"
#include "platform/audio/Mixer.hpp"
#include "platform/core/TreeFinds.hpp"

namespace fw {
class Scene;
class AudioSource;
}  // namespace fw

namespace fw::audio {

struct FrameAudio {
    // Playback rate of every source playing the "engine" clip; the window sets it from
    // the player's car speed.
    float enginePitch = 1.0f;
    // A player car is driving but no source of the scene plays "engine": the layer adds
    // an engine hum of its own at this volume (0: none).
    float implicitEngineVolume = 0.0f;
    // The player's engine as layered loops; empty (or a bank without the layers): the
    // single "engine" clip at enginePitch.
    std::optional<std::array<EngineLayer, 4>> engineLayers;
    // The interface bus's volume (Mixer::submit): the player's chosen volume, which the
    // scripts' mute of a pause does not reach.
    float interfaceVolume = 1.0f;
    // Voices of the game's own beside the scene's sources (the farm around the player,
    // the interface's clicks); their keys are below kOwnKeysEnd.
    std::vector<SourceState> ownVoices;
    // Places a scene's source that plays in the world (not the music, not the engine) where
    // it is heard from: sets its volume and pan. None: every source is heard as it is.
    std::function<void(SourceState&)> placeInWorld;
};

// A one-shot of the game's own into fa, started again from the top at each step of count;
// nothing while count is 0 (null).
SourceState* addOneShot(FrameAudio& fa, std::uintptr_t key, const char* clip, float volume,
                        std::uint64_t count);

class SceneAudio {
  public:
    explicit SceneAudio(Mixer& mixer) : mixer_(mixer) {}
    void sync(Scene* scene, const FrameAudio& frame);
    // Clip names that sources asked for and the bank does not have (each once).
    const std::set<std::string>& unknownClips() const { return unknown_; }
    static constexpr std::uintptr_t kImplicitEngineKey = 1;  // and the three after it
    // Keys no source can have (a source's key is its address).
    static constexpr std::uintptr_t kOwnKeysEnd = 64;

  private:
    Mixer& mixer_;
    std::set<std::string> unknown_;
    std::vector<SourceState> states_;
    SourceState& nextState(std::size_t& n);
    // The next entry as a copy of from, playing clip.
    SourceState& copyState(std::size_t& n, const SourceState& from, const char* clip);
    // One engine source (the scene's or the stand-in) as the voices it is heard as.
    void engineStates(std::size_t& n, const SourceState& source, const FrameAudio& frame);
    // The scene's sources as last found, and the tree generation they were found at.
    TreeFinds<AudioSource*> all_;  // every source of the tree, live or not
    std::vector<std::pair<std::uintptr_t, double>> played_;
};

}  // namespace fw::audio
