// SPDX-License-Identifier: GPL-3.0-or-later
// The play screen's layout on the window sizes players use: no two widgets lie over each
// other and every text fits its box at its own size (the renderer would otherwise shrink it
// out of legibility), in both modes, while driving and in every panel the screen can show.
// Every widget of the scene files is walked, so a widget added to the play screen is held
// to the same rule; the course HUD's readouts and the driving controls of each scheme are
// laid out here exactly as the window draws them. No window is opened.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "drivers/hud/HudGuidance.hpp"
#include "drivers/hud/UiRenderer.hpp"
#include "menus/PanelCloser.hpp"
#include "platform/core/GameSettings.hpp"
#include "platform/core/Scene.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "services/UiInput.hpp"
#include "support/GameFixture.hpp"

namespace fw::drivers::test {
namespace {

struct Screen {
    int w, h;
};
constexpr Screen kScreens[] = {{800, 600}, {1280, 720}, {1920, 1080}, {2560, 1440}};

// One thing on screen: a widget of the scene (obj set) or a drawn readout or control.
struct Box {
    std::string name;
    UiRect r;
    const SceneObject* obj = nullptr;
    std::string text;
    float px = 0.0f;
};

std::string describe(const UiRect& r) {
    std::ostringstream s;
    s << "[" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << "]";
    return s.str();
}

bool overlap(const UiRect& a, const UiRect& b) {
    // Half a pixel of touching is not lying over each other.
    constexpr float e = 0.5f;
    return a.x + a.w > b.x + e && b.x + b.w > a.x + e && a.y + a.h > b.y + e && b.y + b.h > a.y + e;
}

bool related(const SceneObject* a, const SceneObject* b) {
    if (!a || !b) return false;
    for (const SceneObject* p = a; p; p = p->parent())
        if (p == b) return true;
    for (const SceneObject* p = b; p; p = p->parent())
        if (p == a) return true;
    return false;
}

bool drawsSomething(const SceneObject& o) {
    auto on = [](const Component* c) { return c && c->enabled(); };
    return on(o.get<Panel>()) || on(o.get<Image>()) || on(o.get<Button>()) || on(o.get<Slider>()) ||
           on(o.get<TextLabel>());
}

template <class F>
void forEachUnder(SceneObject& o, F&& f) {
    f(o);
    for (auto& c : o.children()) forEachUnder(*c, f);
}

void showAll(SceneObject& o) {
    o.setActive(true);
    for (auto& c : o.children()) showAll(*c);
}

// What a panel's closer brings back, hidden now, stands in for the panel: it is never
// shown beside it.
std::set<SceneObject*> standIns(SceneObject& root) {
    std::set<SceneObject*> out;
    forEachUnder(root, [&](SceneObject& o) {
        if (auto* pc = o.get<PanelCloser>())
            for (SceneObject* s : pc->showAgain)
                if (!s->activeSelf()) out.insert(s);
    });
    return out;
}

class HudLayout : public fw::test::GameFixture {
  protected:
    Font font{kInterfaceFont};

    // The live widgets under `under` that draw something, in a screen of this size; a
    // panel as large as the screen is a backdrop, not a widget.
    static std::vector<Box> widgetsUnder(const SceneObject& under, Screen sc) {
        std::vector<Box> out;
        const float W = static_cast<float>(sc.w), H = static_cast<float>(sc.h);
        const float scale = std::min(W / 1280.0f, H / 720.0f);
        for (const UiWidget& w : collectWidgets(engine().scene(), W, H)) {
            if (!related(w.obj, &under) || w.obj == &under || !drawsSomething(*w.obj)) continue;
            if (w.rect.w >= W - 0.5f && w.rect.h >= H - 0.5f) continue;
            Box b{w.obj->path(), w.rect, w.obj, {}, 0.0f};
            if (auto* t = w.obj->get<TextLabel>(); t && t->enabled()) {
                b.text = t->text;
                b.px = t->fontSize * scale;
            }
            out.push_back(b);
        }
        return out;
    }

    void check(const std::vector<Box>& boxes, const std::string& where) {
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const Box& a = boxes[i];
            if (!a.text.empty()) {
                const TextFit fit = fitText(font, a.text, a.r.w, a.r.h, a.px);
                EXPECT_TRUE(fit.fits) << where << ": the text \"" << a.text << "\" of " << a.name
                                      << " " << describe(a.r) << " does not fit at " << a.px
                                      << " px (it would be drawn at " << fit.size << " px)";
            }
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const Box& b = boxes[j];
                if (related(a.obj, b.obj) || !overlap(a.r, b.r)) continue;
                ADD_FAILURE() << where << ": " << a.name << " " << describe(a.r) << " overlaps "
                              << b.name << " " << describe(b.r);
            }
        }
    }

    // The driving controls of a scheme and the course HUD's readouts, as the window draws
    // them on this screen.
    static std::vector<Box> drivingBoxes(Screen sc, ControlScheme scheme) {
        std::vector<Box> out;
        for (const HudBox& h : courseHudBoxes(courseHudLayout(sc.w, sc.h)))
            out.push_back({"course HUD " + h.name, h.rect, nullptr, h.text, h.px});
        DrivingControls dc;
        dc.read(Input{}, scheme, 0.0);
        const char* names[] = {"left arrow",  "right arrow",    "gas pedal",
                               "brake pedal", "steering wheel", "joystick"};
        for (const ControlWidget& w : dc.widgets())
            out.push_back({std::string("on-screen ") + names[static_cast<int>(w.kind)],
                           controlOnScreen(w.rect, sc.w, sc.h),
                           nullptr,
                           {},
                           0.0f});
        return out;
    }

    // The panels of the play screen, each shown by itself: every child of the canvas but
    // the HUD, and every child of a child that only groups others (the instructions).
    static void panelsOf(SceneObject& o, std::vector<SceneObject*>& out) {
        for (auto& c : o.children()) {
            if (c->name == "Hud") continue;
            if (drawsSomething(*c) || c->get<RectTransform>())
                out.push_back(c.get());
            else
                panelsOf(*c, out);
        }
    }

    void checkScene(const std::string& scene) {
        loadScene(scene);
        // Past the loading wait: the level is set up and its scripts leave the screen alone.
        waitSeconds(3.5);
        SceneObject* canvas = engine().scene()->find("/Canvas");
        ASSERT_NE(canvas, nullptr);
        SceneObject* hud = engine().scene()->find("/Canvas/Hud");
        ASSERT_NE(hud, nullptr);
        std::vector<SceneObject*> panels;
        panelsOf(*canvas, panels);
        ASSERT_GT(panels.size(), 5u);
        auto hideAll = [&] {
            for (auto& c : canvas->children()) c->setActive(false);
        };

        // Driving: everything the HUD can show at once, with the presets open, then folded.
        const std::set<SceneObject*> hidden = standIns(*hud);
        hideAll();
        showAll(*hud);
        for (SceneObject* s : hidden) s->setActive(false);
        const std::set<SceneObject*> folds = [&] {
            std::set<SceneObject*> f;
            forEachUnder(*hud, [&](SceneObject& o) {
                if (auto* pc = o.get<PanelCloser>();
                    pc && !pc->showAgain.empty() && pc->panel == &o)
                    f.insert(&o);
            });
            return f;
        }();
        EXPECT_FALSE(folds.empty()) << "the presets panel folds away";
        for (const char* state : {"driving", "driving, presets folded"}) {
            // Only what is open folds: closing one panel shows its tab, which must not be
            // closed in turn (the set's order is the objects' addresses).
            if (std::string(state) != "driving") {
                std::vector<SceneObject*> open;
                for (SceneObject* o : folds)
                    if (o->activeSelf()) open.push_back(o);
                for (SceneObject* o : open) o->get<PanelCloser>()->Close();
            }
            engine().frame(1.0 / 60.0);
            for (Screen sc : kScreens)
                for (ControlScheme cs : {ControlScheme::TouchButtons, ControlScheme::Tilt,
                                         ControlScheme::SteeringWheel, ControlScheme::Joystick})
                    for (int size : {100, 150}) {
                        gameSettings().controlsSizePercent = size;
                        std::vector<Box> boxes = widgetsUnder(*hud, sc);
                        const std::size_t scene = boxes.size();
                        for (Box& b : drivingBoxes(sc, cs)) boxes.push_back(b);
                        ASSERT_GT(scene, 8u);
                        check(boxes, scene_ + " " + std::to_string(sc.w) + "x" +
                                         std::to_string(sc.h) + " " + state + ", controls scheme " +
                                         std::to_string(static_cast<int>(cs)) + " at " +
                                         std::to_string(size) + "%");
                    }
            gameSettings().controlsSizePercent = 100;
        }

        // Each panel by itself, all that it holds shown.
        for (SceneObject* p : panels) {
            hideAll();
            for (SceneObject* q = p; q; q = q->parent()) q->setActive(true);
            showAll(*p);
            engine().frame(1.0 / 60.0);
            for (Screen sc : kScreens)
                check(widgetsUnder(*p, sc), scene_ + " " + std::to_string(sc.w) + "x" +
                                                std::to_string(sc.h) + " panel " + p->path());
        }
    }
    std::string scene_;
};

TEST_F(HudLayout, FarmingPlayScreenAtEveryWindowSize) {
    scene_ = "Gameplay";
    checkScene(scene_);
}

TEST_F(HudLayout, WheatPlayScreenAtEveryWindowSize) {
    scene_ = "Gameplay_Wheat";
    checkScene(scene_);
}

}  // namespace
}  // namespace fw::drivers::test
