// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Components.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Scatter.hpp"

namespace fw {

// Each classInfo() here builds its table on the first call and returns that same one afterwards.
// The strings are the names scene files use, so renaming one breaks the files that set it.
const ClassInfo& Camera::classInfo() {
    static const ClassInfo info = ClassBuilder<Camera>("Camera")
                                      .field("farClip", &Camera::farClip)
                                      .field("nearClip", &Camera::nearClip)
                                      .field("fieldOfView", &Camera::fieldOfView)
                                      .field("depth", &Camera::depth)
                                      .build();
    return info;
}

// phase and bools are left out of the table: they are running state, not something a scene file
// fills.
const ClassInfo& Animator::classInfo() {
    static const ClassInfo info = ClassBuilder<Animator>("Animator")
                                      .field("motion", &Animator::motion)
                                      .field("axis", &Animator::axis)
                                      .field("speed", &Animator::speed)
                                      .field("amount", &Animator::amount)
                                      .build();
    return info;
}

// A parameter that was never set reads as false, and asking does not add it to the map, as
// bools[name] would.
bool Animator::getBool(const std::string& name) const {
    auto it = bools.find(name);
    return it != bools.end() && it->second;
}

// Two names differ from their members here: "material" fills sharedMaterial and "color" fills
// colorRgb.
const ClassInfo& Renderer::classInfo() {
    static const ClassInfo info = ClassBuilder<Renderer>("Renderer")
                                      .field("mesh", &Renderer::mesh)
                                      .field("model", &Renderer::model)
                                      .field("material", &Renderer::sharedMaterial)
                                      .field("color", &Renderer::colorRgb)
                                      .field("castShadow", &Renderer::castShadow)
                                      .build();
    return info;
}

// From the first call on, drawnMaterial() returns the private copy, so later changes to
// sharedMaterial no longer show on this renderer.
Material& Renderer::material() {
    if (!own_) {
        own_ = sharedMaterial ? *sharedMaterial : Material{};
        // With no shared material the copy takes the plain colour at full opacity. This happens
        // once: changing colorRgb afterwards does not reach the copy.
        if (!sharedMaterial) own_->color = glm::vec4(colorRgb, 1.0f);
    }
    return *own_;
}

const ClassInfo& AudioSource::classInfo() {
    static const ClassInfo info = ClassBuilder<AudioSource>("AudioSource")
                                      .field("clip", &AudioSource::clip)
                                      .field("volume", &AudioSource::volume)
                                      .field("loop", &AudioSource::loop)
                                      .field("playOnAwake", &AudioSource::playOnAwake)
                                      .build();
    return info;
}

// Always starts from the beginning, even when the source is playing or paused, and playCount goes
// up each time.
void AudioSource::play() {
    playing_ = true;
    paused_ = false;
    ++playCount;
    position = 0.0;
}
// playing_ stays true during a pause. A stopped source ignores the call, so isPaused() implies
// that it had been started.
void AudioSource::pause() {
    if (playing_) paused_ = true;
}
void AudioSource::stop() {
    playing_ = false;
    paused_ = false;
    position = 0.0;
}
// A source that plays on awake starts the first time its object is on in the scene: a scene
// file's objects are attached before their active flags are worked out, so asking at the
// attach found every one of them off.
void AudioSource::onActivated() {
    if (playOnAwake && !awoken_) {
        // Nothing here resets this, so switching the object off and on again does not restart the
        // clip.
        awoken_ = true;
        play();
    }
}

void registerCoreComponents() {
    auto& r = ClassRegistry::instance();
    r.add(Camera::classInfo());
    r.add(Animator::classInfo());
    r.add(Renderer::classInfo());
    r.add(AudioSource::classInfo());
    r.add(Scatter::classInfo());
}

}  // namespace fw
