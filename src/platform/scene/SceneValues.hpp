// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading plain values from a scene file: numbers, booleans, texts, fixed-size vectors and
// lists, each with the file, line and field of a value of the wrong kind.
#include <glm/glm.hpp>

#include <string>
#include <string_view>

#include "platform/core/Reflect.hpp"
#include "platform/core/TextValues.hpp"
#include "platform/core/WorldExtent.hpp"
#include "platform/scene/SceneSource.hpp"

namespace fw::sceneload {

using fw::parseInt;
// A finite number only.
bool parseDouble(std::string_view s, double& out);
// Object names are path segments.
bool validName(std::string_view s);
bool isIdentifier(std::string_view s);
bool isList(FieldKind k);
// "outside the world (at most 100000 m from the origin along each axis)"
std::string outsideTheWorld();

class Values {
  public:
    Values(const SourceFile& f, std::string_view field) : f_(f), field_(field) {}

    const Node& at(Index i) const { return f_.tree()[i]; }

    [[noreturn]] void wrong(const Node& n, std::string_view expected) const;

    int readInt(Index i) const;
    float readFloat(Index i) const;
    // A number that is a place or a size in the world: within kWorldExtent.
    float readWorldFloat(Index i) const;
    bool readBool(Index i) const;
    // Any scalar is a text; an empty value is the empty text.
    std::string readText(Index i) const;
    // A name or path: a scalar that is not empty.
    std::string_view readName(Index i, const char* what) const;

    template <int N>
    glm::vec<N, float> readVec(Index i, bool inWorld = false) const {
        const Node& n = at(i);
        if (n.type != NodeType::Sequence || f_.tree().size(i) != N) wrong(n, vecText(N));
        glm::vec<N, float> v;
        for (int k = 0; k < N; ++k) {
            const Index item = f_.tree().item(i, static_cast<std::size_t>(k));
            v[k] = inWorld ? readWorldFloat(item) : readFloat(item);
        }
        return v;
    }

    // A list: a sequence, or nothing for an empty list.
    std::size_t listSize(Index i, std::string_view expected) const;

    void checkNonNegative(const FieldInfo& f, Index i, double v, std::size_t item,
                          bool inList) const;

  private:
    static const char* vecText(int n);
    const SourceFile& f_;
    std::string_view field_;
};

}  // namespace fw::sceneload
