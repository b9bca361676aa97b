#include "platform/audio/SceneAudio.hpp"

#include <unordered_map>

#include "platform/core/Components.hpp"
#include "platform/core/GameSettings.hpp"
#include "platform/core/Process.hpp"
#include "platform/core/Scene.hpp"

namespace fw::audio {

namespace {
void collect(const SceneObject& o, std::vector<AudioSource*>& out) {
    if (!o.activeInHierarchy()) return;
    for (auto& c : o.components())
        if (auto* a = dynamic_cast<AudioSource*>(c.get()); a && a->enabled()) out.push_back(a);
    for (auto& ch : o.children()) collect(*ch, out);
}
}  // namespace

void SceneAudio::sync(Scene* scene, const FrameAudio& frame) {
    std::vector<AudioSource*> sources;
    if (scene)
        for (auto& r : scene->roots()) collect(*r, sources);

    // Positions first: what the device played since the last snapshot.
    std::unordered_map<std::uintptr_t, double> played;
    for (auto& [key, pos] : mixer_.positions()) played[key] = pos;

    states_.clear();
    bool engineHeard = false;
    for (AudioSource* a : sources) {
        auto key = reinterpret_cast<std::uintptr_t>(a);
        if (auto it = played.find(key); it != played.end() && a->isPlaying())
            a->position = it->second;
        SourceState s;
        s.key = key;
        s.clip = a->clip;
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
        }
        if (s.playing && !mixer_.clips().find(a->clip)) unknown_.insert(a->clip);
        states_.push_back(std::move(s));
    }
    if (!engineHeard && frame.implicitEngineVolume > 0.0f) {
        SourceState s;
        s.key = kImplicitEngineKey;
        s.clip = "engine";
        s.volume = frame.implicitEngineVolume;
        s.pitch = frame.enginePitch;
        s.loop = true;
        s.playing = true;
        states_.push_back(std::move(s));
    }
    mixer_.submit(states_, masterVolume(), process().masterPause);
}

}  // namespace fw::audio
