// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/scene/SceneValues.hpp"

#include "platform/core/NumberText.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace fw::sceneload {

// Converts the scalars and lists of a parsed tree into C++ values, refusing a value of the wrong
// kind at its own line. The free functions test bare text; the Values methods look up a node,
// check its type, and report through wrong() or fail(), neither of which returns. So a reader that
// returns has a usable value.
bool parseDouble(std::string_view s, double& out) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [p, ec] = fw::fromChars(s.data(), s.data() + s.size(), out);
    // The whole text must be used up, so "1.5m" is refused, and so are infinities and NaN.
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

bool validName(std::string_view s) {
    return s.find('/') == std::string_view::npos && s != "." && s != "..";
}

bool isIdentifier(std::string_view s) {
    if (s.empty()) return false;
    // The cast matters: isalnum is undefined for negative values, which a plain char may hold for
    // non-ASCII bytes. A leading digit is accepted.
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

bool isList(FieldKind k) {
    switch (k) {
        case FieldKind::ObjectList:
        case FieldKind::TemplateList:
        case FieldKind::ComponentList:
        case FieldKind::IntList:
        case FieldKind::FloatList:
        case FieldKind::StringList:
        case FieldKind::Vec3List:
        case FieldKind::BindingList:
            return true;
        default:
            return false;
    }
}

std::string outsideTheWorld() {
    // The cast to a whole number keeps to_string from printing six decimals.
    return "outside the world (at most " + std::to_string(static_cast<long long>(kWorldExtent)) +
           " m from the origin along each axis)";
}

void Values::wrong(const Node& n, std::string_view expected) const {
    fail(f_, n.line, field_, "expected " + std::string(expected) + ", got " + describeNode(n));
}

const char* Values::vecText(int n) {
    // Indexed directly by the vector's size, so n must lie in 0 to 4; a readVec of a larger size
    // needs a new entry here.
    static const char* names[] = {"", "", "two numbers [x, y]", "three numbers [x, y, z]",
                                  "four numbers [x, y, z, w]"};
    return names[n];
}

int Values::readInt(Index i) const {
    const Node& n = at(i);
    long long v = 0;
    // `plain` refuses quoted numbers: 5 is an integer, "5" is a text.
    if (n.type != NodeType::Scalar || !n.plain || !parseInt(n.text, v)) wrong(n, "an integer");
    // Parsing into a long long first lets 3000000000 be reported as out of range where int has 32
    // bits, not as something other than an integer.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        fail(f_, n.line, field_, "the integer " + std::string(n.text) + " is out of range");
    return static_cast<int>(v);
}

float Values::readFloat(Index i) const {
    const Node& n = at(i);
    double v = 0;
    if (n.type != NodeType::Scalar || !n.plain || !parseDouble(n.text, v)) wrong(n, "a number");
    // Must come before the cast, since converting a double beyond float's range is undefined.
    if (std::abs(v) > static_cast<double>(std::numeric_limits<float>::max()))
        fail(f_, n.line, field_, "the number " + std::string(n.text) + " is out of range");
    return static_cast<float>(v);
}

float Values::readWorldFloat(Index i) const {
    const float v = readFloat(i);
    // The limit itself is still inside the world.
    if (std::abs(static_cast<double>(v)) > kWorldExtent)
        fail(f_, at(i).line, field_, std::string(at(i).text) + " is " + outsideTheWorld());
    return v;
}

bool Values::readBool(Index i) const {
    const Node& n = at(i);
    if (n.type == NodeType::Scalar && n.plain) {
        if (n.text == "true" || n.text == "True" || n.text == "TRUE") return true;
        if (n.text == "false" || n.text == "False" || n.text == "FALSE") return false;
    }
    wrong(n, "true or false");
}

std::string Values::readText(Index i) const {
    const Node& n = at(i);
    if (n.type == NodeType::Null) return {};
    if (n.type != NodeType::Scalar) wrong(n, "a text");
    return std::string(n.text);
}

std::string_view Values::readName(Index i, const char* what) const {
    const Node& n = at(i);
    // Quoted names are fine here, but an empty value is not, unlike in readText. The result is a
    // view, so the source's tree must outlive it or the caller must copy it.
    if (n.type != NodeType::Scalar || n.text.empty()) wrong(n, what);
    return n.text;
}

std::size_t Values::listSize(Index i, std::string_view expected) const {
    const Node& n = at(i);
    if (n.type == NodeType::Null) return 0;
    if (n.type != NodeType::Sequence) wrong(n, expected);
    return f_.tree().size(i);
}

void Values::checkNonNegative(const FieldInfo& f, Index i, double v, std::size_t item,
                              bool inList) const {
    // Zero passes, and fields not marked nonNegative are never checked.
    if (!f.nonNegative || v >= 0) return;
    const Node& n = at(i);
    // Items are counted from 1 in messages: index 0 reads "item 1: ".
    std::string where = inList ? "item " + std::to_string(item + 1) + ": " : "";
    fail(f_, n.line, field_, where + "may not be negative (" + std::string(n.text) + ")");
}

}  // namespace fw::sceneload
