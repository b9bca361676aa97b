// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/scene/ModelFile.hpp"

#include "platform/core/FileRead.hpp"

#include <tiny_gltf.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <system_error>

namespace fw {

namespace {

// Far above any model of the game (a tractor is a few thousand triangles), far below what
// would exhaust memory: a count in a damaged file is refused before anything is read.
constexpr std::uint64_t kMaxVertices = 4u << 20;
// Bounds the recursion in Builder::visit. Roots are at depth 0, so a node at depth 64 still passes
// and one at 65 is refused.
constexpr int kMaxNodeDepth = 64;

// Faults found in a model leave through here as a ModelError, which parseModel passes on
// unchanged. As it does not return, the checks need no error value and the code after them may
// rely on what they tested.
[[noreturn]] void bad(const std::string& why) {
    throw ModelError(why);
}

// Puts the number together from its lowest byte up, so neither the machine's byte order nor the
// alignment of p matters: 02 00 00 00 gives 2. The caller must have four bytes to read.
std::uint32_t read32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The binary container's header and chunks, checked before the parser sees them.
void checkContainer(const unsigned char* bytes, std::size_t size) {
    // Twenty bytes are the 12-byte file header and the 8-byte header of the first chunk. All fixed
    // offsets read below lie within them.
    if (size < 20) bad("it is " + std::to_string(size) + " bytes long, too short for a model");
    if (std::memcmp(bytes, "glTF", 4) != 0) bad("it is not a binary glTF file (no glTF header)");
    if (read32(bytes + 4) != 2)
        bad("it is glTF version " + std::to_string(read32(bytes + 4)) + ", not 2");
    const std::uint64_t length = read32(bytes + 8);
    // Bytes after the stated length are tolerated; a file shorter than its header says is not.
    if (length > size)
        bad("it is cut short: its header says " + std::to_string(length) + " bytes, the file has " +
            std::to_string(size));
    // Held in 64 bits so that 20 + json cannot wrap round to a small number when the file gives a
    // length near the 32-bit limit.
    const std::uint64_t json = read32(bytes + 12);
    if (read32(bytes + 16) != 0x4E4F534Au || json == 0 || 20 + json > length)
        bad("its first chunk is not a whole JSON chunk");
}

// Files are read only from memory: a model that names outside files is refused.
bool noFileExists(const std::string&, void*) {
    return false;
}
std::string sameName(const std::string& p, void*) {
    return p;
}
// The text added to err is what the user gets to see: parseModel puts it in its own message when
// the load fails.
bool noRead(std::vector<unsigned char>*, std::string* err, const std::string& p, void*) {
    if (err) *err += "it refers to an outside file \"" + p + "\"; a model keeps everything inside";
    return false;
}
bool noWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}
// Models carry no textures; an image in one is ignored, never decoded.
bool skipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int,
               const unsigned char*, int, void*) {
    // Returning true reports success to the reader; false would make it reject the whole model
    // because of an image.
    return true;
}

// Gives 0 for a type not listed, which viewOf turns into an error. Doubles are refused that way.
std::size_t componentBytes(int type) {
    switch (type) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_INT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
        default:
            return 0;
    }
}

// One accessor's elements, checked to lie inside their buffer before any is read.
struct View {
    // Points into the buffer of the tinygltf model and owns nothing, so a View must not outlive
    // that model.
    const unsigned char* data = nullptr;
    // Bytes from the start of one element to the start of the next; more than the element's size
    // when several attributes are interleaved.
    std::size_t stride = 0;
    std::size_t count = 0;
    int component = 0;
};

// Follows accessor to buffer view to buffer, testing each index before it is used. The element
// must fit its view and the view its buffer; the readers below then step through data with no
// further bounds checks.
View viewOf(const tinygltf::Model& m, int index, int type, const std::string& what) {
    const std::string name = what + " (accessor " + std::to_string(index) + ")";
    if (index < 0 || static_cast<std::size_t>(index) >= m.accessors.size())
        bad(what + " names accessor " + std::to_string(index) + ", and the file has " +
            std::to_string(m.accessors.size()));
    const tinygltf::Accessor& a = m.accessors[static_cast<std::size_t>(index)];
    if (a.type != type) bad(name + " has the wrong element type");
    if (a.sparse.isSparse) bad(name + " is sparse, which models do not use");
    // Just two element types are provided for, VEC3 and SCALAR. Another type passed by a new
    // caller would be sized as a single component.
    const std::size_t comps = type == TINYGLTF_TYPE_VEC3 ? 3 : 1;
    const std::size_t cb = componentBytes(a.componentType);
    if (cb == 0) bad(name + " has an unknown component type");
    const std::size_t elem = comps * cb;
    if (a.count == 0) bad(name + " is empty");
    // Tested before the readers size their vectors by this count.
    if (a.count > kMaxVertices)
        bad(name + " has " + std::to_string(a.count) + " elements, more than a model may have");
    if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= m.bufferViews.size())
        bad(name + " names buffer view " + std::to_string(a.bufferView) + ", and the file has " +
            std::to_string(m.bufferViews.size()));
    const tinygltf::BufferView& bv = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (bv.buffer < 0 || static_cast<std::size_t>(bv.buffer) >= m.buffers.size())
        bad("buffer view " + std::to_string(a.bufferView) + " names buffer " +
            std::to_string(bv.buffer) + ", and the file has " + std::to_string(m.buffers.size()));
    const std::vector<unsigned char>& buf = m.buffers[static_cast<std::size_t>(bv.buffer)].data;
    const std::uint64_t viewEnd = static_cast<std::uint64_t>(bv.byteOffset) + bv.byteLength;
    if (viewEnd > buf.size())
        bad("buffer view " + std::to_string(a.bufferView) + " reaches byte " +
            std::to_string(viewEnd) + " of a buffer of " + std::to_string(buf.size()));
    // A stride of 0 in the file means tightly packed, which for three floats is 12 bytes.
    const std::size_t stride = bv.byteStride ? bv.byteStride : elem;
    if (stride < elem) bad(name + " has elements closer together than their size");
    // The last element needs its own size, not a full stride. Three positions at stride 24 and
    // offset 12 need 12 + 48 + 12 = 72 bytes. An empty accessor was refused above, so count - 1
    // cannot wrap.
    const std::uint64_t need = static_cast<std::uint64_t>(a.byteOffset) +
                               static_cast<std::uint64_t>(stride) * (a.count - 1) + elem;
    if (need > bv.byteLength)
        bad(name + " needs " + std::to_string(need) + " bytes of a buffer view of " +
            std::to_string(bv.byteLength));
    // The offset is taken from the start of the buffer and tested for four-byte components;
    // shorter ones are let through.
    if (cb == 4 && (bv.byteOffset + a.byteOffset) % 4 != 0) bad(name + " is not aligned");
    View v;
    v.data = buf.data() + bv.byteOffset + a.byteOffset;
    v.stride = stride;
    v.count = a.count;
    v.component = a.componentType;
    return v;
}

// Copies the elements out into a packed list, so callers need not care about strides. Elements
// that are not floats are refused, not converted.
std::vector<glm::vec3> readVec3(const tinygltf::Model& m, int index, const std::string& what) {
    View v = viewOf(m, index, TINYGLTF_TYPE_VEC3, what);
    if (v.component != TINYGLTF_COMPONENT_TYPE_FLOAT) bad(what + " is not made of floats");
    std::vector<glm::vec3> out(v.count);
    for (std::size_t i = 0; i < v.count; ++i) {
        float f[3];
        // Copied bytewise because the data is a plain byte array, which may not be read through a
        // float pointer.
        std::memcpy(f, v.data + i * v.stride, sizeof f);
        // One NaN or infinity would spread through the transforms into the normals and bounds, so
        // the whole model is refused.
        if (!std::isfinite(f[0]) || !std::isfinite(f[1]) || !std::isfinite(f[2]))
            bad(what + " holds a number that is not finite");
        out[i] = {f[0], f[1], f[2]};
    }
    return out;
}

// Widens 8, 16 and 32-bit indices to 32 bits. Each is tested against the vertex count, which is
// why addMesh can use them on positions and normals without looking again.
std::vector<std::uint32_t> readIndices(const tinygltf::Model& m, int index, std::size_t vertices) {
    View v = viewOf(m, index, TINYGLTF_TYPE_SCALAR, "the indices");
    std::vector<std::uint32_t> out(v.count);
    for (std::size_t i = 0; i < v.count; ++i) {
        const unsigned char* p = v.data + i * v.stride;
        std::uint32_t k = 0;
        if (v.component == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE)
            k = p[0];
        else if (v.component == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT)
            k = static_cast<std::uint32_t>(p[0] | p[1] << 8);
        else if (v.component == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
            k = read32(p);
        else
            bad("the indices are not unsigned integers");
        if (k >= vertices)
            bad("an index names vertex " + std::to_string(k) + " of " + std::to_string(vertices));
        out[i] = k;
    }
    return out;
}

// A full matrix takes precedence; translation, rotation and scale are looked at if there is none.
// Missing parts leave the identity in place.
glm::mat4 nodeMatrix(const tinygltf::Node& n) {
    glm::mat4 m(1.0f);
    if (n.matrix.size() == 16) {
        // Both glTF and glm store matrices column by column, so the sixteen numbers are copied
        // straight across.
        for (int i = 0; i < 16; ++i)
            glm::value_ptr(m)[i] = static_cast<float>(n.matrix[static_cast<std::size_t>(i)]);
    } else {
        // Each step multiplies on the right, so a point is scaled first, then rotated, then moved,
        // as glTF requires.
        if (n.translation.size() == 3)
            m = glm::translate(
                m, {static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                    static_cast<float>(n.translation[2])});
        if (n.rotation.size() == 4) {
            // glTF stores x, y, z, w, while glm's constructor takes w first.
            glm::quat q(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                        static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2]));
            const float len = glm::length(q);
            // A quaternion that is not of unit length would also scale the node, so it is
            // normalised; one of nearly no length counts as no rotation.
            if (len > 1e-6f) m = m * glm::mat4_cast(q / len);
        }
        if (n.scale.size() == 3)
            m = glm::scale(m, {static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                               static_cast<float>(n.scale[2])});
    }
    // Tested at the end, so it covers both ways of building the matrix.
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(glm::value_ptr(m)[i]))
            bad("node \"" + n.name + "\" has a transform that is not finite");
    return m;
}

// A test of the beginning of the name, case included: "wheel_left" is a wheel, while "Wheel_left"
// and "left_wheel_" belong to the body.
ModelPart::Kind kindOf(const std::string& name) {
    if (name.rfind("wheel_", 0) == 0) return ModelPart::Kind::Wheel;
    if (name.rfind("steer_", 0) == 0) return ModelPart::Kind::Steer;
    return ModelPart::Kind::Body;
}

// glTF's frame to the game's: x mirrored.
const glm::mat4 kMirror = glm::scale(glm::mat4(1.0f), {-1.0f, 1.0f, 1.0f});

// Turns a parsed glTF model into a ModelFile. It holds references to both, so they must outlive
// it, and run appends to the output, so it is meant for one call on an empty ModelFile. visit
// walks the nodes and sorts them into parts; addMesh writes the triangles.
class Builder {
  public:
    Builder(const tinygltf::Model& m, ModelFile& out) : m_(m), out_(out) {}

    // The order matters: the materials come first because addMesh checks against their number,
    // then the body as part 0, then the nodes, and last the overall bounds, which need the
    // finished parts.
    void run() {
        if (m_.meshes.empty()) bad("it has no mesh");
        for (const tinygltf::Material& mat : m_.materials) {
            ModelMaterial mm;
            mm.name = mat.name;
            const auto& f = mat.pbrMetallicRoughness.baseColorFactor;
            if (f.size() == 4)
                mm.baseColor =
                    glm::clamp(glm::vec4(static_cast<float>(f[0]), static_cast<float>(f[1]),
                                         static_cast<float>(f[2]), static_cast<float>(f[3])),
                               0.0f, 1.0f);
            // A NaN in one component makes the sum NaN, so a single test covers all four; such a
            // colour becomes white.
            if (!std::isfinite(mm.baseColor.r + mm.baseColor.g + mm.baseColor.b + mm.baseColor.a))
                mm.baseColor = glm::vec4(1.0f);
            mm.roughness = static_cast<float>(mat.pbrMetallicRoughness.roughnessFactor);
            mm.metallic = static_cast<float>(mat.pbrMetallicRoughness.metallicFactor);
            mm.paint = mat.name.rfind("paint", 0) == 0;
            out_.materials.push_back(std::move(mm));
        }
        // Primitives without a material get a plain grey one.
        defaultMaterial_ = static_cast<std::uint32_t>(out_.materials.size());
        // It sits right after the file's own materials, so its index is also their number: with 3
        // in the file, they are 0 to 2 and this one is 3.
        out_.materials.push_back({"", glm::vec4(0.6f, 0.6f, 0.6f, 1.0f), 1.0f, 0.0f, false});

        // Part 0 is the body and exists even if no mesh lands in it. visit takes index 0 to mean
        // the file's own frame, and ModelFile::part starts its search behind it.
        ModelPart body;
        out_.parts.push_back(std::move(body));

        std::vector<int> roots;
        if (!m_.scenes.empty()) {
            // A default scene that is missing or out of range falls back to the first scene.
            std::size_t s =
                m_.defaultScene >= 0 && static_cast<std::size_t>(m_.defaultScene) < m_.scenes.size()
                    ? static_cast<std::size_t>(m_.defaultScene)
                    : 0;
            roots = m_.scenes[s].nodes;
        } else {
            // Without scenes, the roots are the nodes that no other node lists as a child. Nodes
            // that form a closed loop have no such root, so they are not visited.
            std::vector<bool> child(m_.nodes.size(), false);
            for (const auto& n : m_.nodes)
                for (int c : n.children)
                    if (c >= 0 && static_cast<std::size_t>(c) < child.size())
                        child[static_cast<std::size_t>(c)] = true;
            for (std::size_t i = 0; i < m_.nodes.size(); ++i)
                if (!child[i]) roots.push_back(static_cast<int>(i));
        }
        // The marks are shared by all roots, so a node reached from two of them is refused as
        // well.
        visited_.assign(m_.nodes.size(), false);
        for (int r : roots) visit(r, glm::mat4(1.0f), 0, glm::mat4(1.0f), 0);
        if (out_.triangles == 0) bad("it has no triangles in its scene");

        bool any = false;
        for (std::size_t i = 0; i < out_.parts.size(); ++i) {
            ModelPart& p = out_.parts[i];
            // A part without vertices has no bounds of its own and would pull a meaningless box
            // into the total.
            if (p.vertices.empty()) continue;
            glm::mat4 place(1.0f);
            // Climbs from the part to its topmost ancestor, putting each rest transform in front:
            // for part 2 under part 1 the result is rest1 * rest2. It ends because a parent is
            // stored before its children and the topmost one has a negative parent.
            for (int k = static_cast<int>(i); k >= 0;
                 k = out_.parts[static_cast<std::size_t>(k)].parent)
                place = out_.parts[static_cast<std::size_t>(k)].rest * place;
            // The three bits of c choose minimum or maximum per axis: 5 is maximum x, minimum y,
            // maximum z. All eight corners are needed because a rotation can make any of them the
            // outermost; the box may come out larger than the vertices need.
            for (int c = 0; c < 8; ++c) {
                glm::vec3 corner{(c & 1) ? p.boundsMax.x : p.boundsMin.x,
                                 (c & 2) ? p.boundsMax.y : p.boundsMin.y,
                                 (c & 4) ? p.boundsMax.z : p.boundsMin.z};
                glm::vec3 w = glm::vec3(place * glm::vec4(corner, 1.0f));
                // The first corner sets the box instead of being merged, or the initial value
                // would be counted as a point of the model.
                out_.boundsMin = any ? glm::min(out_.boundsMin, w) : w;
                out_.boundsMax = any ? glm::max(out_.boundsMax, w) : w;
                any = true;
            }
        }
    }

  private:
    const tinygltf::Model& m_;
    ModelFile& out_;
    std::uint32_t defaultMaterial_ = 0;
    std::vector<bool> visited_;
    // Running total over all meshes, compared with kMaxVertices, so that many small meshes, or one
    // used by many nodes, meet the same limit as a big one.
    std::uint64_t vertices_ = 0;

    // world: the node's place in the file's frame; part: the part it belongs to, whose
    // place in the file's frame is partWorld.
    void visit(int index, const glm::mat4& parentWorld, int part, const glm::mat4& partWorld,
               int depth) {
        if (index < 0 || static_cast<std::size_t>(index) >= m_.nodes.size())
            bad("a node list names node " + std::to_string(index) + ", and the file has " +
                std::to_string(m_.nodes.size()));
        if (visited_[static_cast<std::size_t>(index)])
            bad("node " + std::to_string(index) +
                " is reached twice (nodes form a loop or share a child)");
        if (depth > kMaxNodeDepth) bad("its nodes nest too deep");
        // Marked before its children are visited, so a loop is caught the first time it comes back
        // here.
        visited_[static_cast<std::size_t>(index)] = true;
        const tinygltf::Node& n = m_.nodes[static_cast<std::size_t>(index)];
        const glm::mat4 world = parentWorld * nodeMatrix(n);
        // A node belongs to its parent's part unless its name starts a new one. A wheel_ node
        // under a steer_ node thus becomes a part whose parent is the steering part.
        int myPart = part;
        glm::mat4 myPartWorld = partWorld;
        if (kindOf(n.name) != ModelPart::Kind::Body) {
            ModelPart p;
            p.name = n.name;
            p.kind = kindOf(n.name);
            // The body lies in the file's frame and adds no transform, so parts directly under it
            // are stored as having no parent.
            p.parent = part == 0 ? -1 : part;
            // inverse(partWorld) * world is the place relative to the owning part. The mirror on
            // both sides restates it in the game's frame: a shift of (2, 1, 0) becomes (-2, 1, 0).
            // In a chain of parts the inner mirrors cancel, so rest transforms can simply be
            // multiplied.
            p.rest = kMirror * glm::inverse(partWorld) * world * kMirror;
            out_.parts.push_back(std::move(p));
            myPart = static_cast<int>(out_.parts.size() - 1);
            myPartWorld = world;
        }
        if (n.mesh >= 0) {
            if (static_cast<std::size_t>(n.mesh) >= m_.meshes.size())
                bad("node \"" + n.name + "\" names mesh " + std::to_string(n.mesh) +
                    ", and the file has " + std::to_string(m_.meshes.size()));
            // Vertices are stored relative to their part, so that a part can be moved as a whole.
            // For the node that starts a part this comes to the identity.
            const glm::mat4 toPart = myPart == 0 ? world : glm::inverse(myPartWorld) * world;
            // The reference into parts holds for this call, as addMesh adds no parts. It must not
            // be kept over the visits to the children, which may make the vector grow and move.
            addMesh(m_.meshes[static_cast<std::size_t>(n.mesh)], toPart,
                    out_.parts[static_cast<std::size_t>(myPart)]);
        }
        for (int c : n.children) visit(c, world, myPart, myPartWorld, depth + 1);
    }

    void addMesh(const tinygltf::Mesh& mesh, const glm::mat4& toPart, ModelPart& part) {
        // The inverse transpose keeps normals at right angles to their surface when a node is
        // scaled unevenly; the plain matrix would tilt them.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(toPart)));
        // The mirror turns every triangle round; a node that mirrors too turns it back.
        const bool flip = glm::determinant(glm::mat3(toPart)) > 0.0f;
        for (const tinygltf::Primitive& prim : mesh.primitives) {
            // A mode of -1 means the file gave none, and glTF's default is triangles. Lines,
            // points, strips and fans are passed over without an error.
            if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES) continue;
            auto pos = prim.attributes.find("POSITION");
            if (pos == prim.attributes.end())
                bad("mesh \"" + mesh.name + "\" has a part without positions");
            std::vector<glm::vec3> p =
                readVec3(m_, pos->second, "the positions of mesh \"" + mesh.name + "\"");
            std::vector<glm::vec3> nrm;
            if (auto it = prim.attributes.find("NORMAL"); it != prim.attributes.end()) {
                nrm = readVec3(m_, it->second, "the normals of mesh \"" + mesh.name + "\"");
                if (nrm.size() != p.size())
                    bad("mesh \"" + mesh.name + "\" has normals and positions of different counts");
            }
            std::vector<std::uint32_t> idx;
            // Without indices the vertices are used in the order they stand, three to a triangle.
            if (prim.indices >= 0)
                idx = readIndices(m_, prim.indices, p.size());
            else
                for (std::uint32_t i = 0; i < p.size(); ++i) idx.push_back(i);
            if (idx.size() % 3 != 0)
                bad("mesh \"" + mesh.name + "\" has a triangle list that does not come in threes");
            std::uint32_t material = defaultMaterial_;
            if (prim.material >= 0) {
                // Compared with the number of the file's own materials, since the list already
                // holds the added grey one, which a file may not name.
                if (static_cast<std::size_t>(prim.material) >= defaultMaterial_)
                    bad("mesh \"" + mesh.name + "\" names material " +
                        std::to_string(prim.material) + ", and the file has " +
                        std::to_string(defaultMaterial_));
                material = static_cast<std::uint32_t>(prim.material);
            }
            // Counts triangle corners, not the file's vertices, because each corner is written out
            // separately: a cube of 12 triangles adds 36 even if it shares 8 positions. Tested
            // before the memory is reserved.
            vertices_ += idx.size();
            if (vertices_ > kMaxVertices) bad("it has more triangles than a model may have");
            part.vertices.reserve(part.vertices.size() + idx.size());
            for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
                glm::vec3 q[3], n[3];
                for (int k = 0; k < 3; ++k) {
                    const std::uint32_t i = idx[t + static_cast<std::size_t>(k)];
                    q[k] = glm::vec3(toPart * glm::vec4(p[i], 1.0f));
                    // The mirror comes after the move into the part's frame, which matches the
                    // mirrored rest transform of the part.
                    q[k].x = -q[k].x;
                }
                // Taken from the mirrored corners, so it points the wrong way unless the node
                // mirrors too. For (0,0,0), (1,0,0), (0,1,0), which faces +z, the mirrored corners
                // give -z, and the flip restores +z.
                glm::vec3 face = glm::cross(q[1] - q[0], q[2] - q[0]);
                if (flip) face = -face;
                const float len = glm::length(face);
                // A triangle without area has no direction; it gets an upward normal instead of a
                // division by zero, and is kept.
                face = len > 0.0f ? face / len : glm::vec3(0, 1, 0);
                for (int k = 0; k < 3; ++k) {
                    if (nrm.empty()) {
                        n[k] = face;
                    } else {
                        glm::vec3 v = normalMatrix * nrm[idx[t + static_cast<std::size_t>(k)]];
                        v.x = -v.x;
                        const float l = glm::length(v);
                        // A normal too short to be normalised is replaced by that of the triangle.
                        n[k] = l > 1e-12f ? v / l : face;
                    }
                }
                // The second row swaps the last two corners, so the winding agrees with the face
                // normal computed above.
                const int order[2][3] = {{0, 1, 2}, {0, 2, 1}};
                for (int k : order[flip ? 1 : 0]) {
                    // Has to be asked before push_back, after which the list is no longer empty
                    // and the bounds would be merged with their initial value.
                    const bool first = part.vertices.empty();
                    part.vertices.push_back({q[k], n[k], material});
                    part.boundsMin = first ? q[k] : glm::min(part.boundsMin, q[k]);
                    part.boundsMax = first ? q[k] : glm::max(part.boundsMax, q[k]);
                }
                ++out_.triangles;
            }
        }
    }
};

// One remembered model, with the file's size and time of change as they were when it was read. If
// either differs, loadModelFile reads the file again.
struct Kept {
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    // Shared with every caller that got it from the cache, hence const; it lives on for them after
    // the entry is replaced or dropped.
    std::shared_ptr<const ModelFile> model;
};
// Guards kept. It is held for looking up, storing and clearing, not while a file is read or
// parsed.
std::mutex keptLock;
std::map<std::string, Kept> kept;

}  // namespace

// Gives the first part of that name, or -1. The search starts at 1, so the body is not found by
// name.
int ModelFile::part(std::string_view name) const {
    for (std::size_t i = 1; i < parts.size(); ++i)
        if (parts[i].name == name) return static_cast<int>(i);
    return -1;
}

// Accepts 1 to 64 characters from a-z, 0-9 and underscore: "tractor_2" passes, "Tractor" and "a/b"
// do not. With neither dots nor slashes, such a name stays a single file name in modelPath.
bool isModelName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Does not check the name itself; one that isModelName refuses could lead out of the models
// folder.
std::filesystem::path modelPath(const std::filesystem::path& assetDir, std::string_view name) {
    return assetDir / "models" / (std::string(name) + ".glb");
}

// Checks the size, then the container, and only then lets the parser at the bytes. The name is
// stored as the path and plays no part in reading. Failures come out as ModelError.
std::shared_ptr<const ModelFile> parseModel(const unsigned char* bytes, std::size_t size,
                                            const std::string& name) {
    if (size > maxFileBytes(FileKind::Model))
        bad("it is " + std::to_string(size) + " bytes, more than a model may be");
    checkContainer(bytes, size);
    tinygltf::TinyGLTF gltf;
    // Set before loading, so that the reader uses these functions in place of its own file access.
    gltf.SetFsCallbacks({&noFileExists, &sameName, &noRead, &noWrite, nullptr});
    gltf.SetImageLoader(&skipImage, nullptr);
    tinygltf::Model model;
    auto out = std::make_shared<ModelFile>();
    out->path = name;
    // The glTF reader trusts some counts of the file and throws the standard library's
    // exceptions on the rest (an index past a buffer's end): each is a fault of this file.
    try {
        std::string err, warn;
        if (!gltf.LoadBinaryFromMemory(&model, &err, &warn, bytes, static_cast<unsigned int>(size),
                                       "")) {
            while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
            // The reader may report several lines; they are joined into one to fit in a single
            // message.
            std::replace(err.begin(), err.end(), '\n', ' ');
            bad("it does not read as glTF: " + (err.empty() ? std::string("unknown fault") : err));
        }
        // Inside the try because building can also run out of memory or meet data that does not
        // fit together.
        Builder(model, *out).run();
    } catch (const ModelError&) {
        // Passed on as it is, so that a reason given by bad is not wrapped in a second message.
        // bad_alloc is likewise caught before std::exception, its base, which would otherwise take
        // it.
        throw;
    } catch (const std::bad_alloc&) {
        bad("it does not read as glTF: it asks for more memory than there is");
    } catch (const std::exception& e) {
        bad(std::string("it does not read as glTF: its parts do not agree (") + e.what() + ")");
    }
    return out;
}

// Gives the remembered model if the file looks unchanged, and otherwise reads and parses it. Two
// threads may parse the same new file at once; each gets a good model and the later one stays in
// the cache.
std::shared_ptr<const ModelFile> loadModelFile(const std::filesystem::path& file) {
    // A bare file name has an empty parent path, which stands for the current folder.
    const std::filesystem::path folder =
        file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    const std::filesystem::path key = canonicalKey(file);
    std::error_code ec;
    const auto size = std::filesystem::file_size(key, ec);
    const auto time = std::filesystem::last_write_time(key, ec);
    // A hit in the cache goes round readWholeFile, so the folder test is made here as well. If
    // size or time cannot be had, the cache is skipped and the read below reports what is wrong.
    if (!ec && insideFolder(key, canonicalKey(folder))) {
        std::lock_guard<std::mutex> hold(keptLock);
        auto it = kept.find(key.string());
        if (it != kept.end() && it->second.size == size && it->second.time == time)
            return it->second.model;
    }
    std::string bytes;
    try {
        bytes = readWholeFile(file, FileKind::Model, folder);
    } catch (const FileReadError& e) {
        bad(e.reason);
    }
    std::shared_ptr<const ModelFile> model = parseModel(
        reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), file.string());
    std::lock_guard<std::mutex> hold(keptLock);
    // The time was taken before reading. If the file is written to meanwhile, its new time will
    // not match this entry and the next call loads it again.
    kept[key.string()] = {time, bytes.size(), model};
    return model;
}

// Drops the cache's own hold on the models; those still in use stay alive, and the next load of
// each file reads it afresh.
void forgetModelFiles() {
    std::lock_guard<std::mutex> hold(keptLock);
    kept.clear();
}

}  // namespace fw
