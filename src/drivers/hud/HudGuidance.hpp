// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The driver's course HUD, drawn from the course system's view of the scene: the compass
// at the top centre pointing to the next course point (or, while a field is worked, to its
// nearest unworked patch) with its distance, the round minimap turning with the vehicle
// and showing the fields' worked and unworked patches (quality 1 and 2), the run's time and its
// coins beside the compass, the speed above the pedals, the field progress in per cent, and over
// the interface the wait cover's task text with a spinner and the fast-forward mark.
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "platform/ui/Widgets.hpp"

namespace fw::drivers {

class UiRenderer;

struct CourseHudLayout {
    glm::vec2 compass{0.0f};
    float compassRadius = 0.0f;
    UiRect distance;  // the distance text, right of the compass
    UiRect clock;     // the run's time, left of it
    UiRect coins;     // the course coins picked up, right of the distance
    glm::vec2 map{0.0f};
    float mapRadius = 0.0f;
    UiRect speed;
    UiRect fastForward;
    float textPx = 0.0f;   // the distance and the clock
    float speedPx = 0.0f;  // the speed
};
// Kept off the driving controls where the player's size setting puts them.
CourseHudLayout courseHudLayout(int width, int height);

// A driving control, laid out by the kit in the reference screen, on a screen of this size:
// its centre mapped, its shape kept (scaled by the smaller factor).
UiRect controlOnScreen(const UiRect& ref, int width, int height);

// What the course HUD draws while the player drives, as boxes with the longest text each
// shows, at its size (empty: no text), for the layout checks. A readout added to the
// layout belongs here too.
struct HudBox {
    std::string name;
    UiRect rect;
    std::string text;
    float px = 0.0f;
};
std::vector<HudBox> courseHudBoxes(const CourseHudLayout& l);

// Colours the tests look for in pictures.
inline constexpr glm::vec4 kCompassArrow{1.0f, 0.45f, 0.05f, 1.0f};
inline constexpr glm::vec4 kMapVehicle{1.0f, 0.92f, 0.1f, 1.0f};
inline constexpr glm::vec4 kUnworkedGround{0.96f, 0.8f, 0.25f, 1.0f};
inline constexpr glm::vec4 kWorkedGround{0.35f, 0.24f, 0.14f, 1.0f};

class CourseHud {
  public:
    explicit CourseHud(UiRenderer& r) : r_(r) {}
    // Under the scene's interface: compass, minimap, speed, progress.
    void drawUnder(int width, int height, int quality);
    // Over it: the wait cover's task and spinner, the fast-forward mark.
    void drawOver(int width, int height, double realTime, bool fastForward);

  private:
    void drawMap(const CourseHudLayout& l, float s);
    UiRenderer& r_;
};

// Text with a dark outline, legible over a pale sky as over grass.
void outlinedText(UiRenderer& r, const std::string& text, const UiRect& rect, float px,
                  glm::vec4 colour, const std::string& align = "center");

}  // namespace fw::drivers
