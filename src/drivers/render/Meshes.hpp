// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Geometry of the plain meshes a Renderer can name (docs/window.md): the primitives, and the
// crop tufts that fields are planted with. Everything else a scene draws is a model file
// (drivers/ModelLibrary). Every face is flat-shaded.
#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace fw::drivers {

struct MeshVertex {
    glm::vec3 pos;
    glm::vec3 normal;
    glm::vec2 uv;
    // rgb: the part's own colour; a = 1: the part takes the renderer's colour, material
    // and texture (a model shows its own colours when the renderer's colour is white).
    glm::vec4 color;
};

struct MeshData {
    std::string name;
    std::vector<MeshVertex> vertices;  // triangle list
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
    bool model = false;       // shows its own colours under a white renderer (not a primitive)
    bool shadowBlob = false;  // worth a blob shadow under it (vehicles, trees, buildings)
};

// The names a renderer may use, primitives first.
const std::vector<std::string>& meshNames();
// Builds the named mesh; an unknown name gives an empty mesh.
MeshData buildMesh(const std::string& name);

}  // namespace fw::drivers
