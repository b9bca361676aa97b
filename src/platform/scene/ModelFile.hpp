// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A model file (glTF 2.0 binary under <asset dir>/models/NAME.glb), read once per process
// and kept: the scene loader checks it, the window draws it. What is kept is already in the
// game's frame: glTF's +x is a model's left, the game's +x is its right, so x is mirrored
// (and every triangle's winding turned round to keep its front outside).
//
// A model is a set of parts. Part 0 is everything that does not move, joined; every node
// named `wheel_*` or `steer_*` is a part of its own, hung from the nearest moving node
// above it (a steered wheel from its knuckle), with what lies below it in the file.
#include <glm/glm.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

struct ModelMaterial {
    std::string name;
    glm::vec4 baseColor{1.0f};
    float roughness = 1.0f;
    float metallic = 0.0f;
    bool paint = false;  // the tint slot: the scene's colour repaints it
};

struct ModelVertex {
    glm::vec3 pos;
    glm::vec3 normal;
    std::uint32_t material;
};

struct ModelPart {
    enum class Kind : std::uint8_t { Body, Wheel, Steer };
    std::string name;  // "" for the body
    Kind kind = Kind::Body;
    int parent = -1;                             // the part it hangs from; -1 the model's origin
    glm::mat4 rest{1.0f};                        // its place relative to that, at rest
    std::vector<ModelVertex> vertices;           // triangle list, in the part's own frame
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};  // of its vertices (zero when it has none)
};

struct ModelFile {
    std::string path;
    std::vector<ModelMaterial> materials;
    std::vector<ModelPart> parts;                // parts[0] is the body
    glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};  // of the whole model at rest
    std::size_t triangles = 0;
    int part(std::string_view name) const;  // -1 when there is none of that name
};

class ModelError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A plain model name: lower-case letters, digits and underscores, nothing else.
bool isModelName(std::string_view name);
// Where a model of that name lives under an asset folder.
std::filesystem::path modelPath(const std::filesystem::path& assetDir, std::string_view name);

// Reads, checks and keeps a model file; a second call for the same file (unchanged on
// disk) returns the kept one. The file must lie in the folder its path names (a symbolic
// link leading elsewhere is refused). Throws ModelError saying what is wrong with it.
std::shared_ptr<const ModelFile> loadModelFile(const std::filesystem::path& file);
// Parses a model from bytes (no cache); `name` is used in messages.
std::shared_ptr<const ModelFile> parseModel(const unsigned char* bytes, std::size_t size,
                                            const std::string& name);
void forgetModelFiles();

}  // namespace fw
