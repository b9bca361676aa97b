#pragma once
// Geometry of the meshes a Renderer can name: the primitives and a set of farm models
// built from them (list and sizes: docs/window.md). Every face is flat-shaded.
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
    bool model = false;       // a named model rather than a primitive
    bool shadowBlob = false;  // worth a blob shadow under it (vehicles, trees, buildings)
};

// The names a renderer may use, primitives first.
const std::vector<std::string>& meshNames();
// Builds the named mesh; an unknown name gives an empty mesh.
MeshData buildMesh(const std::string& name);

}  // namespace fw::drivers
