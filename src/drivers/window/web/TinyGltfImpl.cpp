// SPDX-License-Identifier: GPL-3.0-or-later
// The web build compiles the model reader's implementation from its header (the desktop links
// the system's library); stb's image writer is compiled in StbImpl.cpp.
#define TINYGLTF_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#include <tiny_gltf.h>
