// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Many copies of one mesh or model that are only drawn: the landscape round the levels (fields,
// hedgerows, tree lines, farmsteads, hills). One component lists every copy, so that
// thousands of props cost the engine no objects, no transforms and no per-frame work; the
// window's renderer expands the list into instances of one batch. Nothing here collides or
// triggers; only the chase camera hears of the lists flagged `blocksCamera`.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.hpp"
#include "platform/core/Components.hpp"
#include "platform/core/Reflect.hpp"

namespace fw {

class Scatter final : public Component {
    FW_COMPONENT(Scatter)
  public:
    // Numbers per copy in `points`: x, y, z, yaw in degrees, then the size along x, y, z
    // (in metres for the unit primitives, a factor for a named model).
    static constexpr std::size_t kStride = 7;

    std::string mesh = "box";
    // A model file's name, drawn in place of the mesh (as a Renderer's model is); the
    // scene loader checks the name and reads the file.
    std::string model;
    Material* material = nullptr;
    glm::vec3 color{1.0f};
    bool castShadow = true;
    // The copies as text, seven numbers each, a copy a line: one scalar for the scene file
    // to read instead of thousands (a landscape's list loads in a few milliseconds).
    std::string points;
    // Beyond this distance from the camera a copy is left out (0: out to the far clip);
    // small props stop well before the fog hides them.
    float drawDistance = 0.0f;
    // The copies stand round the viewer instead of in the world: positions and sizes are
    // fractions of the camera's far clip, about the camera's ground point, so a horizon
    // drawn this way sits inside the fog at every far clip.
    bool followView = false;
    // Tall enough to hide a vehicle (a hedgerow, a tree, a farm building): the chase camera
    // keeps the copies out of its line of sight, as it does scenery that collides. They
    // still collide with nothing.
    bool blocksCamera = false;

    // The numbers of `points`, read on first use and again when its length changes (only
    // the scene loader writes it, and checks it).
    const std::vector<float>& values() const;
    std::size_t count() const { return values().size() / kStride; }
    // The copy's ground-plane placement in the object's frame.
    glm::mat4 local(std::size_t i) const;
    // A circle in the object's x-z plane that holds every copy's position, and the
    // largest size of any copy (for culling the whole list at once).
    struct Bounds {
        glm::vec2 centre{0.0f};
        float radius = 0.0f;
        float largest = 0.0f;
    };
    const Bounds& bounds() const;
    // The renderer the copies are drawn with: this component's mesh or model, material,
    // colour and shadow flag, kept up to date on each call.
    const Renderer& look() const;

    // What is wrong with the list, or "" (a scene load reports it with the line).
    std::string problem() const;

  private:
    // Reads text into numbers; returns what is wrong, or "".
    static std::string parse(const std::string& text, std::vector<float>& out);

    mutable Renderer look_;
    mutable std::vector<float> values_;
    mutable std::size_t valuesOf_ = 0;  // the length of the text they were read from
    mutable bool parsed_ = false;
    mutable Bounds bounds_;
    mutable std::size_t boundsOf_ = static_cast<std::size_t>(-1);
};

}  // namespace fw
