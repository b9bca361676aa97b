// SPDX-License-Identifier: GPL-3.0-or-later
// The light read from a sky material: the gameplay scenes' three presets must light the
// scene as what they show (a clear day, an overcast one, an evening).
#include <gtest/gtest.h>

#include "drivers/render/SkyLight.hpp"
#include "platform/core/Reflect.hpp"

namespace fw::drivers {
namespace {

Material skyOf(glm::vec3 horizon, glm::vec3 zenith) {
    Material m;
    m.horizon = glm::vec4(horizon, 1.0f);
    m.zenith = glm::vec4(zenith, 1.0f);
    return m;
}

// As the gameplay scenes write them.
const Material kSunny = skyOf({0.8f, 0.9f, 1.0f}, {0.25f, 0.5f, 0.95f});
const Material kClouds = skyOf({0.75f, 0.76f, 0.78f}, {0.45f, 0.47f, 0.52f});
const Material kEvening = skyOf({1.0f, 0.55f, 0.25f}, {0.25f, 0.15f, 0.4f});

float brightness(glm::vec3 c) {
    return c.r + c.g + c.b;
}

TEST(SkyLight, EachPresetLightsTheSceneAsItsSkyLooks) {
    const SkyLight sunny = skyLight(kSunny, 2), clouds = skyLight(kClouds, 2),
                   evening = skyLight(kEvening, 2);
    for (const SkyLight* l : {&sunny, &clouds, &evening}) {
        EXPECT_NEAR(glm::length(l->sunDir), 1.0f, 1e-4f);
        EXPECT_GT(l->sunDir.y, 0.1f);  // above the horizon
        EXPECT_LT(l->sunDir.z, 0.0f);  // behind a camera looking along +z
        EXPECT_GT(l->fogStart, 0.0f);
        EXPECT_LT(l->fogStart, 1.0f);
    }
    // The evening sun is low and orange, and its shadows are long and dark.
    EXPECT_LT(evening.sunDir.y, sunny.sunDir.y * 0.5f);
    EXPECT_GT(evening.sunColor.r / evening.sunColor.b, 2.0f * sunny.sunColor.r / sunny.sunColor.b);
    EXPECT_EQ(evening.fogColor, glm::vec3(kEvening.horizon));
    // Under cloud the sun is weak, the light comes from all round, the shadows are soft
    // and the fog closes in.
    EXPECT_LT(brightness(clouds.sunColor), brightness(sunny.sunColor) * 0.6f);
    EXPECT_GT(brightness(clouds.skyAmbient), brightness(sunny.skyAmbient) * 0.9f);
    EXPECT_LT(clouds.shadowDarkness, sunny.shadowDarkness * 0.6f);
    EXPECT_LT(clouds.fogStart, sunny.fogStart);
    // A clear day reads as neither.
    EXPECT_LT(sunny.evening, 0.05f);
    EXPECT_LT(sunny.overcast, 0.05f);
}

TEST(SkyLight, TheLowestQualityStartsTheFogNearer) {
    for (const Material* m : {&kSunny, &kClouds, &kEvening}) {
        EXPECT_FLOAT_EQ(skyLight(*m, 0).fogStart, 0.3f);
        EXPECT_EQ(skyLight(*m, 0).sunColor, skyLight(*m, 2).sunColor);
    }
    EXPECT_GT(skyLight(kSunny, 1).fogStart, 0.3f);
}

}  // namespace
}  // namespace fw::drivers
