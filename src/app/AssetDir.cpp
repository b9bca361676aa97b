// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AssetDir.hpp"

#include <system_error>

namespace fw {

std::filesystem::path defaultAssetDir() {
    // Worked out once, on the first call, and kept for the process.
    static const std::filesystem::path dir = [] {
        std::error_code ec;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            // Two parents up from the program file is PREFIX: /opt/x/bin/game gives
            // /opt/x/share/fieldwork/assets.
            const auto installed =
                exe.parent_path().parent_path() / "share" / "fieldwork" / "assets";
            // Without scenes.yaml there, FW_ASSET_DIR is used.
            if (std::filesystem::is_regular_file(installed / "scenes" / "scenes.yaml", ec))
                return installed;
        }
        return std::filesystem::path(FW_ASSET_DIR);
    }();
    return dir;
}

}  // namespace fw
