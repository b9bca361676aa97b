// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/hud/HudGuidance.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "drivers/hud/UiRenderer.hpp"
#include "effects/Percent.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameSettings.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "services/CourseGuidance.hpp"
#include "services/RunClock.hpp"

namespace fw::drivers {

namespace {

constexpr float kPi = 3.14159265f;

float scaleOf(int w, int h) {
    return std::min(static_cast<float>(w) / 1280.0f, static_cast<float>(h) / 720.0f);
}

const glm::vec4 kAmber{1.0f, 0.72f, 0.1f, 1.0f};
const glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// Clips the segment a-b to the disc about c of radius r; false when none of it is inside.
bool clipToDisc(glm::vec2& a, glm::vec2& b, glm::vec2 c, float r) {
    const glm::vec2 d = b - a, f = a - c;
    const float A = glm::dot(d, d), B = 2.0f * glm::dot(f, d), C = glm::dot(f, f) - r * r;
    if (A < 1e-9f) return C <= 0.0f;
    const float disc = B * B - 4.0f * A * C;
    if (disc <= 0.0f) return false;
    const float q = std::sqrt(disc);
    const float t0 = std::max(0.0f, (-B - q) / (2.0f * A)),
                t1 = std::min(1.0f, (-B + q) / (2.0f * A));
    if (t0 >= t1) return false;
    const glm::vec2 a0 = a;
    a = a0 + d * t0;
    b = a0 + d * t1;
    return true;
}

}  // namespace

void outlinedText(UiRenderer& r, const std::string& text, const UiRect& rect, float px,
                  glm::vec4 colour, const std::string& align) {
    r.text(text, rect, px, colour, align, std::max(1.0f, px * 0.06f));
}

CourseHudLayout courseHudLayout(int width, int height) {
    const float s = scaleOf(width, height);
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    CourseHudLayout l;
    l.compassRadius = 30.0f * s;
    l.compass = {W * 0.5f, 40.0f * s};
    l.distance = {l.compass.x + l.compassRadius + 8.0f * s, l.compass.y - 18.0f * s, 130.0f * s,
                  36.0f * s};
    l.clock = {l.compass.x - l.compassRadius - 138.0f * s, l.compass.y - 18.0f * s, 130.0f * s,
               36.0f * s};
    // The map above the gas pedal and the speed above the brake: where the pedals really
    // are on this screen (a screen taller than 16:9 brings them up towards the map).
    const DrivingControls::Placement at = DrivingControls::placement();
    const UiRect gas = controlOnScreen(at.accelerate, width, height);
    const UiRect brake = controlOnScreen(at.brake, width, height);
    l.coins = {l.distance.x + l.distance.w + 4.0f * s, l.distance.y, 150.0f * s, 36.0f * s};
    l.mapRadius = 80.0f * s;
    l.map = {W - 100.0f * s, std::min(H - 300.0f * s, gas.y - 12.0f * s - l.mapRadius)};
    l.speed = {brake.x + brake.w * 0.5f - 80.0f * s, brake.y - 54.0f * s, 160.0f * s, 48.0f * s};
    l.fastForward = {W - 180.0f * s, H * 0.5f - 30.0f * s, 160.0f * s, 60.0f * s};
    l.textPx = 26.0f * s;
    l.speedPx = 32.0f * s;
    return l;
}

std::vector<HudBox> courseHudBoxes(const CourseHudLayout& l) {
    const float c = l.compassRadius, m = l.mapRadius;
    return {{"compass", {l.compass.x - c, l.compass.y - c, 2 * c, 2 * c}, {}, 0.0f},
            {"distance", l.distance, "9999 m", l.textPx},
            {"run clock", l.clock, formatRunTime(5999.9), l.textPx},
            {"coins", l.coins, formatCoinCount({99, 99}), l.textPx},
            {"minimap", {l.map.x - m, l.map.y - m, 2 * m, 2 * m}, {}, 0.0f},
            {"speed", l.speed, "60 km/h", l.speedPx}};
}

UiRect controlOnScreen(const UiRect& r, int width, int height) {
    const float kx = static_cast<float>(width) / 1280.0f, ky = static_cast<float>(height) / 720.0f;
    const float k = std::min(kx, ky);
    const glm::vec2 c{(r.x + r.w * 0.5f) * kx, (r.y + r.h * 0.5f) * ky};
    return UiRect{c.x - r.w * 0.5f * k, c.y - r.h * 0.5f * k, r.w * k, r.h * k};
}

void CourseHud::drawMap(const CourseHudLayout& l, float s) {
    const CourseSystem& cs = CourseSystem::instance();
    const CourseView v = cs.view();
    const float R = l.mapRadius;
    const float metres = 70.0f;  // from the centre to the rim
    const float k = R / metres;
    // Turned with the vehicle: its facing points up the map.
    const float c = std::cos(v.heading), sn = std::sin(v.heading);
    auto toMap = [&](glm::vec2 p) {
        const glm::vec2 d = p - v.vehicle;
        // right of the vehicle: (cos h, -sin h) on the ground; ahead: (sin h, cos h)
        const float right = d.x * c - d.y * sn, ahead = d.x * sn + d.y * c;
        return l.map + glm::vec2(right, -ahead) * k;
    };
    r_.circle(l.map, R + 3.0f * s, {0.0f, 0.0f, 0.0f, 0.45f});
    r_.circle(l.map, R, {0.32f, 0.5f, 0.25f, 0.85f});
    const float inner = R - 2.0f * s;
    for (const MapShape& sh : cs.mapShapes()) {
        glm::vec4 col = sh.kind == MapShape::Road    ? glm::vec4(0.78f, 0.7f, 0.52f, 1.0f)
                        : sh.kind == MapShape::Water ? glm::vec4(0.25f, 0.5f, 0.85f, 1.0f)
                                                     : glm::vec4(0.55f, 0.42f, 0.25f, 1.0f);
        if (sh.round) {
            const glm::vec2 m = toMap(sh.a);
            const float rr = sh.width * k;
            if (glm::length(m - l.map) + rr > inner) continue;
            r_.circle(m, rr, col);
        } else {
            glm::vec2 a = toMap(sh.a), b = toMap(sh.b);
            const float th = std::max(1.5f, sh.width * k);
            // A band as wide as the map is a yard or a paddock, not a way: left out.
            if (th > inner * 0.5f) continue;
            if (!clipToDisc(a, b, l.map, inner - th * 0.5f)) continue;
            r_.line(a, b, th, col);
        }
    }
    // The field's patches over its ground: still to do in bright gold, done in dark soil.
    const float patchR = std::max(1.0f, 1.6f * k);
    for (const FieldPatch& p : cs.fieldPatches()) {
        const glm::vec2 m = toMap(p.at);
        if (glm::length(m - l.map) > inner - patchR) continue;
        r_.circle(m, patchR, p.worked ? kWorkedGround : kUnworkedGround);
    }
    // The course points; the one the compass points to in its colour.
    for (std::size_t i = 0; i < v.ahead.size(); ++i) {
        const glm::vec2 m = toMap(v.ahead[i]);
        if (glm::length(m - l.map) > inner - 4.0f * s) continue;
        const bool next = i == 0 && !v.working;
        r_.circle(m, (next ? 4.5f : 3.0f) * s, next ? kCompassArrow : kWhite);
    }
    if (v.working) {
        const glm::vec2 m = toMap(v.next);
        if (glm::length(m - l.map) <= inner - 4.0f * s) r_.circle(m, 4.5f * s, kCompassArrow);
    }
    r_.ring(l.map, R, 2.5f * s, {1.0f, 1.0f, 1.0f, 0.7f});
    r_.triangle(l.map, glm::vec2(9.0f, 7.0f) * s, -kPi * 0.5f, kMapVehicle);
}

void CourseHud::drawUnder(int width, int height, int quality) {
    if (!CourseSystem::alive()) return;
    const CourseView v = CourseSystem::instance().view();
    // A stopped game (paused, a panel over the level) has no driving to guide.
    if (!v.shown || timeScale() <= 0.0f) return;
    const float s = scaleOf(width, height);
    const CourseHudLayout l = courseHudLayout(width, height);
    if (v.hasNext) {
        r_.circle(l.compass, l.compassRadius, {0.0f, 0.0f, 0.0f, 0.45f});
        r_.ring(l.compass, l.compassRadius, 2.5f * s, {1.0f, 1.0f, 1.0f, 0.8f});
        // Up is straight ahead; a point to the right turns the arrow clockwise.
        const float a = v.bearing - kPi * 0.5f;
        const glm::vec2 dir{std::cos(a), std::sin(a)};
        const float R = l.compassRadius;
        r_.line(l.compass - dir * (R * 0.15f), l.compass + dir * (R * 0.35f), R * 0.22f,
                kCompassArrow);
        r_.triangle(l.compass + dir * (R * 0.45f), glm::vec2(R * 0.38f, R * 0.36f), a,
                    kCompassArrow);
        const long m = std::lround(v.distance);
        outlinedText(r_, std::to_string(m) + " m", l.distance, l.textPx, kWhite, "left");
    }
    // The run's clock, left of the compass (the distance is on its right): 0:00.0 until the
    // player sets off.
    if (!runClock().finished())
        outlinedText(r_, formatRunTime(runClock().seconds()), l.clock, l.textPx, kWhite, "right");
    if (v.coins.total > 0)
        outlinedText(r_, formatCoinCount(v.coins), l.coins, l.textPx,
                     v.coins.all() ? kAmber : kWhite, "left");
    if (quality >= 1) drawMap(l, s);
    if (v.hasSpeed) {
        const float kmh = std::fabs(v.speedKmh);
        const bool fast = v.limitKmh > 0.0f && v.speedKmh > v.limitKmh - 2.0f;
        outlinedText(r_, std::to_string(std::lround(kmh)) + " km/h", l.speed, l.speedPx,
                     fast ? kAmber : kWhite);
    }
    if (v.progress) {
        const UiRect bar = layoutRect(*v.progress->object(), static_cast<float>(width),
                                      static_cast<float>(height));
        outlinedText(r_, formatPercent(v.progress->fillAmount()),
                     {bar.x + bar.w + 8.0f * s, bar.y - 6.0f * s, 80.0f * s, bar.h + 12.0f * s},
                     22.0f * s, kWhite, "left");
    }
}

void CourseHud::drawOver(int width, int height, double realTime, bool fastForward) {
    if (!CourseSystem::alive()) return;
    const float s = scaleOf(width, height);
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    bool showTask = false;
    if (CourseSystem::instance().waitCoverShown(&showTask) && showTask) {
        const std::string task = CourseSystem::instance().liveTask();
        if (!task.empty())
            r_.text(task, {W * 0.15f, H * 0.36f, W * 0.7f, H * 0.2f}, 26.0f * s,
                    {0.95f, 0.92f, 0.85f, 1.0f});
        const float turns = static_cast<float>(std::fmod(realTime * 1.2, 1.0));
        r_.ring({W * 0.5f, H * 0.64f}, 18.0f * s, 4.0f * s, {1.0f, 1.0f, 1.0f, 0.2f});
        r_.ring({W * 0.5f, H * 0.64f}, 18.0f * s, 4.0f * s, {1.0f, 0.85f, 0.3f, 1.0f}, 0.3f, turns);
    }
    if (fastForward) {
        const CourseHudLayout l = courseHudLayout(width, height);
        const UiRect& f = l.fastForward;
        r_.rect(f, {0.0f, 0.0f, 0.0f, 0.5f}, 12.0f * s);
        // The font has no play sign: two drawn triangles.
        const glm::vec2 half{11.0f * s, 12.0f * s};
        const float cy = f.y + f.h * 0.5f;
        r_.triangle({f.x + 28.0f * s, cy}, half, 0.0f, kWhite);
        r_.triangle({f.x + 50.0f * s, cy}, half, 0.0f, kWhite);
        r_.text("4\u00d7", {f.x + 70.0f * s, f.y, f.w - 80.0f * s, f.h}, 34.0f * s, kWhite, "left");
    } else if (CourseSystem::instance().fastForwardOffered()) {
        // A level won before: its waits may be sped through, and the player is told how.
        const CourseHudLayout l = courseHudLayout(width, height);
        const UiRect& f = l.fastForward;
        const std::string& key = gameSettings().keys[static_cast<std::size_t>(Action::FastForward)];
        r_.rect(f, {0.0f, 0.0f, 0.0f, 0.35f}, 12.0f * s);
        r_.text("Hold " + (key.empty() ? std::string("Tab") : key) + ": 4\u00d7", f, 20.0f * s,
                kWhite);
    }
}

}  // namespace fw::drivers
