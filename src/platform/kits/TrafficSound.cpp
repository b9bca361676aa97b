#include "platform/kits/TrafficSound.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Components.hpp"
#include "platform/kits/TrafficKit.hpp"

namespace fw {

namespace {
void collect(const SceneObject& o, std::vector<TrafficSound::Found>& out) {
    if (auto* c = o.get<Camera>()) out.push_back({&o, c, nullptr});
    if (auto* t = o.get<TrafficCar>()) out.push_back({&o, nullptr, t});
    for (auto& ch : o.children()) collect(*ch, out);
}

bool live(const SceneObject* o, const Component* c) {
    return c->enabled() && o->activeInHierarchy();
}
}  // namespace

void TrafficSound::frame(audio::FrameAudio& fa, const Scene* scene, const SceneObject* fallback,
                         double dt, bool timeRuns) {
    const std::vector<Found>& found = found_.of(scene, collect);
    if (scene != scene_) lastDistance_.clear();  // another scene's cars are gone
    scene_ = scene;
    const SceneObject* ear = fallback;
    int depth = 0;
    for (const Found& f : found)
        if (f.camera && live(f.object, f.camera) && (ear == fallback || f.camera->depth > depth)) {
            ear = f.object;
            depth = f.camera->depth;
        }
    if (!ear) return;
    const glm::mat4 m = ear->worldMatrix();
    const glm::vec3 at(m[3]);
    const glm::vec3 side(m[0]);
    const float sideLength = glm::length(side);
    const glm::vec3 right = sideLength > 1e-6f ? side / sideLength : glm::vec3(1.0f, 0.0f, 0.0f);
    for (const Found& f : found) {
        if (!f.car || !live(f.object, f.car)) continue;
        const glm::vec3 to = f.object->worldPosition() - at;
        const float d = std::max(glm::length(to), 0.01f);
        auto [last, first] = lastDistance_.try_emplace(f.car, d);
        // Metres a second towards the listener, from the change of distance since the
        // last frame; a stopped clock moves nothing.
        const float closing =
            !first && timeRuns && dt > 0.0 ? (last->second - d) / static_cast<float>(dt) : 0.0f;
        last->second = d;
        if (d >= kFarMetres) continue;
        audio::SourceState s;
        s.key = reinterpret_cast<std::uintptr_t>(f.car);
        s.clip = "engine_low";
        s.loop = true;
        s.playing = true;
        s.paused = !timeRuns;
        const float fade = 1.0f - d / kFarMetres;  // reaches 0 at the far end, not a step
        s.volume = 0.5f * std::min(1.0f, kNearMetres / d) * fade;
        s.pan = std::clamp(glm::dot(to / d, right), -1.0f, 1.0f);
        const float doppler = kSoundSpeed / std::max(kSoundSpeed - closing, 0.5f * kSoundSpeed);
        // A car's engine in top gear: a little higher the faster it goes.
        s.pitch = (0.8f + 0.012f * f.car->currentSpeed()) * doppler;
        fa.ownVoices.push_back(std::move(s));
    }
}

}  // namespace fw
