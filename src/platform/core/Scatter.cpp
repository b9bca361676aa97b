// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Scatter.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/NumberText.hpp"
#include "platform/core/WorldExtent.hpp"

namespace fw {

// Turns the text list in points into floats, checks them and derives what drawing needs: a matrix
// for each copy, a bounding circle and a Renderer. problem() is registered as the class's check;
// when it finds nothing wrong it keeps the numbers it parsed, so values() need not parse them
// again. local() and bounds() both read the list through values(). The results sit in mutable
// caches behind const methods, so even a const call may write to the object.
const ClassInfo& Scatter::classInfo() {
    static const ClassInfo info = ClassBuilder<Scatter>("Scatter")
                                      .field("mesh", &Scatter::mesh)
                                      .field("model", &Scatter::model)
                                      .field("material", &Scatter::material)
                                      .field("color", &Scatter::color)
                                      .field("castShadow", &Scatter::castShadow)
                                      .field("points", &Scatter::points)
                                      .field("drawDistance", &Scatter::drawDistance)
                                      .field("followView", &Scatter::followView)
                                      .field("blocksCamera", &Scatter::blocksCamera)
                                      .check([](const Scatter& s) { return s.problem(); })
                                      .build();
    return info;
}

// Line ends separate numbers just as blanks and commas do, and are counted only for the message.
// On failure, out still holds the numbers read before the bad word.
std::string Scatter::parse(const std::string& text, std::vector<float>& out) {
    out.clear();
    const char* p = text.data();
    const char* end = p + text.size();
    int line = 1;
    while (p < end) {
        if (*p == '\n') ++line;
        if (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == ',') {
            ++p;
            continue;
        }
        const char* wordEnd = p;
        while (wordEnd < end && *wordEnd != ' ' && *wordEnd != '\t' && *wordEnd != '\n' &&
               *wordEnd != '\r' && *wordEnd != ',')
            ++wordEnd;
        float v = 0.0f;
        auto [q, ec] = fw::fromChars(p, wordEnd, v);
        // q must reach the end of the word, so "1.5m" is refused instead of being read as 1.5.
        if (ec != std::errc() || q != wordEnd || !std::isfinite(v) ||
            std::fabs(static_cast<double>(v)) > kWorldExtent) {
            // Quotes at most 40 bytes, and the loop below replaces those outside printable ASCII,
            // so the message stays short and readable.
            std::string word(p,
                             static_cast<std::size_t>(std::min<std::ptrdiff_t>(wordEnd - p, 40)));
            for (char& c : word)
                if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e)
                    c = '?';
            return "points: \"" + word + "\" on its line " + std::to_string(line) +
                   " is not a number within the world";
        }
        out.push_back(v);
        p = wordEnd;
    }
    return "";
}

std::string Scatter::problem() const {
    std::vector<float> v;
    std::string wrong = parse(points, v);
    if (!wrong.empty()) return wrong;
    if (v.size() % kStride != 0)
        return "points: " + std::to_string(v.size()) +
               " numbers are not a whole number of copies (7 each: x, y, z, yaw, size x, y, z)";
    // Places 4 to 6 of each copy are its sizes: i = 12 gives 12 % 7 = 5, a size, in copy 12 / 7 +
    // 1 = 2.
    for (std::size_t i = 0; i < v.size(); ++i)
        if (i % kStride >= 4 && !(v[i] > 0.0f))
            return "points: copy " + std::to_string(i / kStride + 1) +
                   " has a size that is not above 0";
    // Written as a negated comparison so that NaN is refused too.
    if (!(drawDistance >= 0.0f)) return "drawDistance: below 0";
    // The load checks every list: what it read is kept for the first use.
    values_ = std::move(v);
    valuesOf_ = points.size();
    parsed_ = true;
    return "";
}

const std::vector<float>& Scatter::values() const {
    if (!parsed_ || valuesOf_ != points.size()) {
        // A list that does not read (only possible when set in code) draws nothing.
        if (!parse(points, values_).empty() || values_.size() % kStride != 0) values_.clear();
        valuesOf_ = points.size();
        parsed_ = true;
    }
    return values_;
}

// The matrix scales first, then turns about y, then moves, so the sizes run along the copy's own
// axes. i must be below count().
glm::mat4 Scatter::local(std::size_t i) const {
    const float* p = values().data() + i * kStride;
    glm::mat4 m = glm::translate(glm::mat4(1.0f), {p[0], p[1], p[2]});
    m = glm::rotate(m, glm::radians(p[3]), {0.0f, 1.0f, 0.0f});
    return glm::scale(m, {p[4], p[5], p[6]});
}

const Scatter::Bounds& Scatter::bounds() const {
    const std::vector<float>& v = values();
    if (boundsOf_ == v.size()) return bounds_;
    Bounds b;
    const std::size_t n = v.size() / kStride;
    if (n > 0) {
        glm::vec2 lo{v[0], v[2]}, hi = lo;
        for (std::size_t i = 0; i < n; ++i) {
            const float* p = v.data() + i * kStride;
            lo = glm::min(lo, glm::vec2(p[0], p[2]));
            hi = glm::max(hi, glm::vec2(p[0], p[2]));
            // Height counts as well as size: a copy at y = -30 with sizes of 2 makes largest 30.
            b.largest = std::max({b.largest, p[4], p[5], p[6], std::fabs(p[1])});
        }
        b.centre = (lo + hi) * 0.5f;
        // Half the diagonal of the box round the positions: corners (0, 0) and (6, 8) give centre
        // (3, 4) and radius 5.
        b.radius = glm::length(hi - lo) * 0.5f;
    }
    bounds_ = b;
    boundsOf_ = v.size();
    return bounds_;
}

// Each call refreshes and returns the same look_, so a reference kept from an earlier call shows
// the newer values.
const Renderer& Scatter::look() const {
    if (look_.mesh != mesh) look_.mesh = mesh;
    if (look_.model != model) look_.model = model;
    look_.sharedMaterial = material;
    look_.colorRgb = color;
    look_.castShadow = castShadow;
    return look_;
}

}  // namespace fw
