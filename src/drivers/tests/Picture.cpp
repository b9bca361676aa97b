// SPDX-License-Identifier: GPL-3.0-or-later
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <cmath>

#include "WindowTestSupport.hpp"

namespace fw::drivers::test {

Picture::Picture(const std::filesystem::path& file) {
    int n = 0;
    // Asking for 3 channels makes stb convert any file to RGB, so px_ holds 3 bytes a pixel
    // whatever n reports.
    unsigned char* data = stbi_load(file.string().c_str(), &w_, &h_, &n, 3);
    if (!data) throw std::runtime_error("cannot read the picture " + file.string());
    px_.assign(data, data + static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_) * 3);
    stbi_image_free(data);
}

Rgb Picture::at(int x, int y) const {
    // A point outside the picture reads the nearest edge pixel.
    x = std::clamp(x, 0, w_ - 1);
    y = std::clamp(y, 0, h_ - 1);
    // Rows lie top to bottom without padding: in a 1280-wide picture (2, 1) starts at byte 3846.
    const unsigned char* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 3];
    return {p[0], p[1], p[2]};
}

// Standard deviation of the brightness over the rectangle, from running sums in one pass; one flat
// colour gives about 0.
double Picture::contrast(const UiRect& r) const {
    double sum = 0, sq = 0;
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
            Rgb c = at(x, y);
            double l = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
            sum += l;
            sq += l * l;
            ++n;
        }
    if (n == 0) return 0.0;
    double mean = sum / n;
    // Rounding can take a flat area's variance just below zero, and its root would be NaN.
    return std::sqrt(std::max(0.0, sq / n - mean * mean));
}

}  // namespace fw::drivers::test
