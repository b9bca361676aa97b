// SPDX-License-Identifier: GPL-3.0-or-later
// The one place where the stb libraries' implementations are compiled.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
