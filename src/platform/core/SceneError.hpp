// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <stdexcept>
#include <string>

namespace fw {

// A problem in a scene file: names the file, the line and the field.
class SceneError : public std::runtime_error {
  public:
    SceneError(std::string file, int line, std::string field, const std::string& message);
    std::string file;
    int line;  // 1-based; 0 when unknown
    std::string field;
};

}  // namespace fw
