// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/kits/TrafficSound.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Components.hpp"
#include "platform/kits/TrafficKit.hpp"
#include "platform/kits/VehicleKit.hpp"

namespace fw {

namespace {
void collect(const SceneObject& o, std::vector<TrafficSound::Found>& out) {
    if (auto* c = o.get<Camera>()) out.push_back({&o, c, nullptr, nullptr});
    if (auto* t = o.get<TrafficCar>()) out.push_back({&o, nullptr, t, nullptr});
    if (auto* v = o.get<CarController>()) out.push_back({&o, nullptr, nullptr, v});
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
    listener_ = Listener::of(ear);
    if (!listener_.valid) return;
    for (const Found& f : found) {
        if (f.camera) continue;
        const Component* c = f.car ? static_cast<const Component*>(f.car) : f.vehicle;
        if (!live(f.object, c)) continue;
        // Another driver's vehicle is heard while a player drives and it runs.
        if (f.vehicle &&
            (!fallback || f.object == fallback ||
             (std::fabs(f.vehicle->speed()) < 1.0f && std::fabs(f.vehicle->throttle) < 0.05f)))
            continue;
        const glm::vec3 where = f.object->worldPosition();
        const float d = std::max(glm::length(where - listener_.at), 0.01f);
        auto [last, first] = lastDistance_.try_emplace(c, d);
        // Metres a second towards the listener, from the change of distance since the
        // last frame; a stopped clock moves nothing.
        const float closing =
            !first && timeRuns && dt > 0.0 ? (last->second - d) / static_cast<float>(dt) : 0.0f;
        last->second = d;
        audio::SourceState s;
        s.key = reinterpret_cast<std::uintptr_t>(c);
        s.clip = "engine_low";
        s.loop = true;
        s.playing = true;
        s.paused = !timeRuns;
        if (!listener_.place(s, where, 0.5f)) continue;
        const float doppler = kSoundSpeed / std::max(kSoundSpeed - closing, 0.5f * kSoundSpeed);
        // A car's engine in top gear: a little higher the faster it goes; a farm vehicle
        // through its gears, from its idle up to the top of its speed.
        const float rate = f.car ? 0.8f + 0.012f * f.car->currentSpeed()
                                 : 0.7f + 0.6f * std::min(std::fabs(f.vehicle->speed()) /
                                                              std::max(f.vehicle->maxSpeed, 1.0f),
                                                          1.0f);
        s.pitch = rate * doppler;
        fa.ownVoices.push_back(std::move(s));
    }
}

}  // namespace fw
