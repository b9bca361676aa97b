// SPDX-License-Identifier: GPL-3.0-or-later
// The model reader: the input is one model file. A file that cannot be used is a
// ModelError; anything else escaping, or a part whose vertices name a material the model
// does not have, is a fault.
#include <cstddef>
#include <cstdint>

#include "platform/scene/ModelFile.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        auto m = fw::parseModel(data, size, "fuzz.glb");
        for (const fw::ModelPart& p : m->parts) {
            if (p.parent >= static_cast<int>(m->parts.size())) __builtin_trap();
            for (const fw::ModelVertex& v : p.vertices)
                if (v.material >= m->materials.size()) __builtin_trap();
        }
    } catch (const fw::ModelError&) {
    }
    return 0;
}
