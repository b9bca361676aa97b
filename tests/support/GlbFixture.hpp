// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small model files for tests, written as glTF binary by hand: each mesh is one triangle
// list of floats, so a test can say exactly where every vertex lies in the file's frame.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fw::test {

struct GlbMesh {
    std::vector<float> positions;  // x, y, z per vertex
    int material = -1;
};
struct GlbNode {
    std::string name;
    int mesh = -1;
    float t[3] = {0, 0, 0};
    std::vector<int> children;
};
struct GlbMaterial {
    std::string name;
    float color[4] = {1, 1, 1, 1};
};

// Assembles a file from its JSON and its binary chunk (each padded to four bytes).
inline std::string glbBytes(std::string json, std::string bin) {
    while (json.size() % 4) json += ' ';
    while (bin.size() % 4) bin += '\0';
    std::string out;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    const std::uint32_t total =
        static_cast<std::uint32_t>(12 + 8 + json.size() + (bin.empty() ? 0 : 8 + bin.size()));
    out += "glTF";
    u32(2);
    u32(total);
    u32(static_cast<std::uint32_t>(json.size()));
    u32(0x4E4F534Au);
    out += json;
    if (!bin.empty()) {
        u32(static_cast<std::uint32_t>(bin.size()));
        u32(0x004E4942u);
        out += bin;
    }
    return out;
}

struct GlbModel {
    std::vector<GlbMesh> meshes;
    std::vector<GlbNode> nodes;  // roots: the nodes no other node lists as a child
    std::vector<GlbMaterial> materials;

    // The JSON and binary chunk; `json` can be edited by a test before assembling.
    void parts(std::string& json, std::string& bin) const {
        bin.clear();
        std::string views, accessors, meshesJson;
        for (std::size_t i = 0; i < meshes.size(); ++i) {
            const GlbMesh& m = meshes[i];
            const std::size_t offset = bin.size();
            bin.append(reinterpret_cast<const char*>(m.positions.data()),
                       m.positions.size() * sizeof(float));
            float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
            for (std::size_t k = 0; k < m.positions.size(); ++k) {
                lo[k % 3] = std::min(lo[k % 3], m.positions[k]);
                hi[k % 3] = std::max(hi[k % 3], m.positions[k]);
            }
            auto num = [](float f) { return std::to_string(f); };
            if (i) views += ",", accessors += ",", meshesJson += ",";
            views += "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) +
                     ",\"byteLength\":" + std::to_string(m.positions.size() * 4) + "}";
            accessors +=
                "{\"bufferView\":" + std::to_string(i) +
                ",\"componentType\":5126,\"count\":" + std::to_string(m.positions.size() / 3) +
                ",\"type\":\"VEC3\",\"min\":[" + num(lo[0]) + "," + num(lo[1]) + "," + num(lo[2]) +
                "],\"max\":[" + num(hi[0]) + "," + num(hi[1]) + "," + num(hi[2]) + "]}";
            meshesJson +=
                "{\"name\":\"m" + std::to_string(i) +
                "\",\"primitives\":[{\"attributes\":{\"POSITION\":" + std::to_string(i) + "}" +
                (m.material >= 0 ? ",\"material\":" + std::to_string(m.material) : "") + "}]}";
        }
        std::string nodesJson, roots;
        std::vector<bool> child(nodes.size(), false);
        for (const GlbNode& n : nodes)
            for (int c : n.children) child[static_cast<std::size_t>(c)] = true;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const GlbNode& n = nodes[i];
            if (i) nodesJson += ",";
            nodesJson += "{\"name\":\"" + n.name + "\",\"translation\":[" + std::to_string(n.t[0]) +
                         "," + std::to_string(n.t[1]) + "," + std::to_string(n.t[2]) + "]";
            if (n.mesh >= 0) nodesJson += ",\"mesh\":" + std::to_string(n.mesh);
            if (!n.children.empty()) {
                nodesJson += ",\"children\":[";
                for (std::size_t k = 0; k < n.children.size(); ++k)
                    nodesJson += (k ? "," : "") + std::to_string(n.children[k]);
                nodesJson += "]";
            }
            nodesJson += "}";
            if (!child[i]) roots += (roots.empty() ? "" : ",") + std::to_string(i);
        }
        std::string mats;
        for (std::size_t i = 0; i < materials.size(); ++i) {
            const GlbMaterial& m = materials[i];
            if (i) mats += ",";
            mats += "{\"name\":\"" + m.name + "\",\"pbrMetallicRoughness\":{\"baseColorFactor\":[" +
                    std::to_string(m.color[0]) + "," + std::to_string(m.color[1]) + "," +
                    std::to_string(m.color[2]) + "," + std::to_string(m.color[3]) + "]}}";
        }
        json = "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[" + roots +
               "]}],\"nodes\":[" + nodesJson + "],\"meshes\":[" + meshesJson + "],\"materials\":[" +
               mats + "],\"accessors\":[" + accessors + "],\"bufferViews\":[" + views +
               "],\"buffers\":[{\"byteLength\":" + std::to_string(bin.size()) + "}]}";
    }
    std::string bytes() const {
        std::string json, bin;
        parts(json, bin);
        return glbBytes(json, bin);
    }
};

// A small vehicle: a painted body triangle on the model's left (glTF +x), a grey one on
// its right, and a steered front-left wheel and a plain rear-left one, 0.4 m in radius.
inline GlbModel smallVehicle() {
    GlbModel m;
    m.materials = {{"paint_body", {0.8f, 0.1f, 0.1f, 1.0f}}, {"tyre", {0.1f, 0.1f, 0.1f, 1.0f}}};
    m.meshes.push_back({{1.0f, 0.5f, -1.0f, 1.0f, 1.5f, -1.0f, 1.0f, 0.5f, 1.0f}, 0});
    m.meshes.push_back({{-1.0f, 0.5f, -1.0f, -1.0f, 0.5f, 1.0f, -1.0f, 1.5f, -1.0f}, -1});
    // A wheel: a square across the axle, 0.8 m high and long.
    m.meshes.push_back({{0.0f, -0.4f, -0.4f, 0.0f, 0.4f, -0.4f, 0.0f, 0.4f, 0.4f,  //
                         0.0f, -0.4f, -0.4f, 0.0f, 0.4f, 0.4f, 0.0f, -0.4f, 0.4f},
                        1});
    GlbNode body{"body", 0, {0, 0, 0}, {}};
    GlbNode right{"right", 1, {0, 0, 0}, {}};
    GlbNode steer{"steer_fl", -1, {0.9f, 0.4f, 1.2f}, {3}};
    GlbNode wheel{"wheel_fl", 2, {0, 0, 0}, {}};
    GlbNode rear{"wheel_rl", 2, {0.9f, 0.4f, -1.2f}, {}};
    m.nodes = {body, right, steer, wheel, rear};
    return m;
}

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace fw::test
