// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine's own components: camera, animation controller, renderer, audio source.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Reflect.hpp"

namespace fw {

class Camera final : public Component {
    FW_COMPONENT(Camera)
  public:
    float farClip = 1000.0f;
    float nearClip = 0.3f;
    float fieldOfView = 60.0f;
    int depth = 0;  // of several live cameras, the highest depth draws
};

// An animation controller: an enabled flag and named boolean parameters. What it plays
// is a simple procedural motion of its object (spin, bob, swing, slide) that the window
// draws; headless it only keeps its state.
class Animator final : public Component {
    FW_COMPONENT(Animator)
  public:
    std::string motion;  // "", "spin", "bob", "swing", "slide", "fly"
    glm::vec3 axis{0.0f, 1.0f, 0.0f};
    float speed = 90.0f;  // degrees (or units) per second
    float amount = 1.0f;  // amplitude of bob, swing and slide
    float phase = 0.0f;   // seconds the motion has run
    std::map<std::string, bool> bools;
    bool getBool(const std::string& name) const;
    void setBool(const std::string& name, bool value) { bools[name] = value; }
};

class Renderer final : public Component {
    FW_COMPONENT(Renderer)
  public:
    std::string mesh = "box";  // box, cylinder, cone, sphere, plane
    // A model file's name (<asset dir>/models/NAME.glb); when set it is drawn in place of
    // the mesh.
    std::string model;
    Material* sharedMaterial = nullptr;
    glm::vec3 colorRgb{1.0f};  // used when there is no material
    bool castShadow = true;
    // The renderer's own copy of its material, made on first use, so that changing it
    // (a scrolling texture offset) leaves every other renderer of that material alone.
    Material& material();
    const Material* drawnMaterial() const { return own_ ? &*own_ : sharedMaterial; }
    bool hasOwnMaterial() const { return own_.has_value(); }

  private:
    std::optional<Material> own_;
};

class AudioSource final : public Component {
    FW_COMPONENT(AudioSource)
  public:
    std::string clip;  // the name of a clip made by the audio layer
    float volume = 1.0f;
    bool loop = false;
    bool playOnAwake = false;
    void play();
    void pause();
    void stop();
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    double position = 0.0;        // seconds into the clip; advanced by the audio layer
    std::uint64_t playCount = 0;  // how often play() has started it

    void onActivated() override;

  private:
    bool playing_ = false;
    bool paused_ = false;
    bool awoken_ = false;
};

void registerCoreComponents();

}  // namespace fw
