// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/SceneError.hpp"

#include <utility>

namespace fw {

namespace {
// Builds the text that what() returns, such as "a.txt:12: points: message", leaving out an unknown
// line or empty field.
std::string describe(const std::string& file, int line, const std::string& field,
                     const std::string& message) {
    std::string out = file.empty() ? std::string("scene") : file;
    if (line > 0) out += ":" + std::to_string(line);
    out += ": ";
    if (!field.empty()) out += field + ": ";
    return out + message;
}
}  // namespace

// The base class is initialised first, so describe() reads f and fld before they are moved into
// the members.
SceneError::SceneError(std::string f, int l, std::string fld, const std::string& message)
    : std::runtime_error(describe(f, l, fld, message)),
      file(std::move(f)),
      line(l),
      field(std::move(fld)) {}

}  // namespace fw
