// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/AutoTypeText.hpp"
#include "effects/ScrollTextures.hpp"
#include "effects/ScrollUV.hpp"
#include "effects/SliderFillBar.hpp"
#include "effects/belnarotat.hpp"
#include "effects/camround.hpp"
#include "platform/core/Reflect.hpp"

namespace fw {

// Adds the presentation effects to the class registry.
void registerEffectScripts() {
    // belnarotat goes in twice, once per Spin, because one class serves two script names. Each
    // classInfo() returns a reference to a function-local static, so an entry is built on its
    // first call and stays valid afterwards.
    auto& r = ClassRegistry::instance();
    r.add(belnarotat::classInfo(belnarotat::kAboutZ));
    r.add(belnarotat::classInfo(belnarotat::kAboutYBackwards));
    r.add(ScrollUV::classInfo());
    r.add(ScrollTextures::classInfo());
    r.add(AutoTypeText::classInfo());
    r.add(SliderFillBar::classInfo());
    r.add(camround::classInfo());
}

}  // namespace fw
