// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/SceneAudio.hpp"

#include <algorithm>

#include "platform/core/Components.hpp"
#include "platform/core/GameSettings.hpp"
#include "platform/core/Process.hpp"
#include "platform/core/Scene.hpp"

namespace fw::audio {

namespace {
// Every source of the tree, live or not, in tree order.
void collect(const SceneObject& o, std::vector<AudioSource*>& out) {
    for (auto& c : o.components())
        if (&c->info() == &AudioSource::classInfo())
            out.push_back(static_cast<AudioSource*>(c.get()));
    for (auto& ch : o.children()) collect(*ch, out);
}
}  // namespace

SourceState* addOneShot(FrameAudio& fa, std::uintptr_t key, const char* clip, float volume,
                        std::uint64_t count) {
    if (count == 0) return nullptr;
    SourceState& s = fa.ownVoices.emplace_back();
    s.key = key;
    s.clip = clip;
    s.volume = volume;
    s.playing = true;
    s.playCount = count;
    return &s;
}

SourceState& SceneAudio::nextState(std::size_t& n) {
    // Written over last frame's entries so that their clip names keep their storage.
    if (n == states_.size()) states_.emplace_back();
    SourceState& s = states_[n++];
    std::string clip = std::move(s.clip);
    s = SourceState{};
    s.clip = std::move(clip);
    return s;
}

SourceState& SceneAudio::copyState(std::size_t& n, const SourceState& from, const char* clip) {
    SourceState& s = nextState(n);
    std::string kept = std::move(s.clip);
    s = from;
    s.clip = std::move(kept);
    s.clip.assign(clip);
    return s;
}

void SceneAudio::engineStates(std::size_t& n, const SourceState& source, const FrameAudio& frame) {
    // The layers' keys follow the source's own: a source is bigger than four bytes, so
    // they never meet another source's key.
    std::uintptr_t key = source.key;
    for (const EngineLayer& layer : *frame.engineLayers) {
        SourceState& s = copyState(n, source, layer.clip);
        s.key = key++;
        s.volume = source.volume * std::clamp(layer.gain, 0.0f, 1.0f);
        s.pitch = layer.pitch;
        s.loop = true;
    }
}

void SceneAudio::sync(Scene* scene, const FrameAudio& frame) {
    // Whether a source is heard (enabled, its object active) is read each frame.
    const std::vector<AudioSource*>& all = all_.of(scene, collect);

    // Positions first: what the device played since the last snapshot.
    mixer_.positions(played_);
    std::sort(played_.begin(), played_.end());

    std::size_t n = 0;
    bool engineHeard = false;
    const bool layered = frame.engineLayers && mixer_.clips().find("engine_idle");
    for (AudioSource* a : all) {
        if (!a->enabled() || !a->object()->activeInHierarchy()) continue;
        // Not its address: a source of the next scene may be given the same one.
        auto key = static_cast<std::uintptr_t>(a->anchor().id());
        auto it = std::lower_bound(played_.begin(), played_.end(), key,
                                   [](const auto& p, std::uintptr_t k) { return p.first < k; });
        if (it != played_.end() && it->first == key && a->isPlaying()) a->position = it->second;
        SourceState& s = nextState(n);
        s.key = key;
        s.clip.assign(a->clip);
        // Music off in the settings silences the tracks, not the game's own sounds.
        s.volume = !gameSettings().music && a->clip.rfind("music", 0) == 0 ? 0.0f : a->volume;
        s.loop = a->loop;
        s.playing = a->isPlaying() || a->isPaused();
        s.paused = a->isPaused();
        s.playCount = a->playCount;
        s.position = a->position;
        if (a->clip == "engine") {
            s.pitch = frame.enginePitch;
            engineHeard = engineHeard || a->isPlaying();
            if (layered) {
                const SourceState source = s;
                --n;  // the layers take its place
                engineStates(n, source, frame);
                continue;
            }
        }
        if (s.playing && !mixer_.clips().find(a->clip)) unknown_.insert(a->clip);
        if (s.playing && frame.placeInWorld && a->clip != "engine" &&
            a->clip.rfind("music", 0) != 0)
            frame.placeInWorld(s);
    }
    if (!engineHeard && frame.implicitEngineVolume > 0.0f) {
        SourceState& s = nextState(n);
        s.key = kImplicitEngineKey;
        s.clip = "engine";
        s.volume = frame.implicitEngineVolume;
        s.pitch = frame.enginePitch;
        s.loop = true;
        s.playing = true;
        if (layered) {
            const SourceState source = s;
            --n;
            engineStates(n, source, frame);
        }
    }
    for (const SourceState& own : frame.ownVoices) copyState(n, own, own.clip.c_str());
    states_.resize(n);
    mixer_.submit(states_, masterVolume(), process().masterPause, frame.interfaceVolume);
}

}  // namespace fw::audio
