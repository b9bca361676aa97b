#include "platform/scene/SceneLoader.hpp"

namespace fw {

namespace {
std::string describe(const std::string& file, int line, const std::string& field,
                     const std::string& message) {
    std::string out = file.empty() ? std::string("scene") : file;
    if (line > 0) out += ":" + std::to_string(line);
    out += ": ";
    if (!field.empty()) out += field + ": ";
    return out + message;
}
}  // namespace

SceneError::SceneError(std::string f, int l, std::string fld, const std::string& message)
    : std::runtime_error(describe(f, l, fld, message)), file(std::move(f)), line(l), field(std::move(fld)) {}

// Placeholder until the YAML loader lands.
std::unique_ptr<Scene> loadSceneFile(const std::filesystem::path& file) {
    throw SceneError(file.string(), 0, "", "scene files cannot be read yet");
}

std::vector<Engine::SceneEntry> loadSceneList(const std::filesystem::path& file) {
    throw SceneError(file.string(), 0, "", "scene lists cannot be read yet");
}

}  // namespace fw
