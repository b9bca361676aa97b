// SPDX-License-Identifier: GPL-3.0-or-later
// fw_png_check FILE WIDTH HEIGHT: checks that a screenshot is a PNG of that size with a
// picture in it (more than a handful of colours). Exit 0 when it is, 1 otherwise.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <set>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: fw_png_check FILE WIDTH HEIGHT\n");
        return 2;
    }
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(argv[1], &w, &h, &n, 3);
    if (!px) {
        std::fprintf(stderr, "%s: not a readable picture (%s)\n", argv[1], stbi_failure_reason());
        return 1;
    }
    int ok = 0;
    if (w != std::atoi(argv[2]) || h != std::atoi(argv[3])) {
        std::fprintf(stderr, "%s: %dx%d, expected %sx%s\n", argv[1], w, h, argv[2], argv[3]);
        ok = 1;
    }
    std::set<int> colours;
    for (int i = 0; i < w * h; i += 7)
        colours.insert(px[3 * i] << 16 | px[3 * i + 1] << 8 | px[3 * i + 2]);
    if (colours.size() < 50) {
        std::fprintf(stderr, "%s: only %zu colours, the window drew next to nothing\n", argv[1],
                     colours.size());
        ok = 1;
    }
    stbi_image_free(px);
    if (ok == 0) std::printf("%s: %dx%d, %zu colours\n", argv[1], w, h, colours.size());
    return ok;
}
