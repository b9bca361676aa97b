// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A windowed game in the test process: the offscreen video driver (no X server), the
// dummy audio driver, a fresh data folder, and fixed frame times so runs repeat.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "drivers/hud/UiView.hpp"
#include "drivers/window/WindowApp.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Scene.hpp"
#include "platform/store/SavedPrefs.hpp"
#include "platform/ui/Widgets.hpp"

namespace fw::drivers::test {

class TempDir {
  public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "fw-window-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

struct Rgb {
    int r, g, b;
};

class WindowFixture : public ::testing::Test {
  protected:
    static constexpr double kDt = 1.0 / 30.0;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    void TearDown() override {
        app.reset();
        SavedPrefs::instance().close();
    }
    void open(const std::string& scene = {}) {
        WindowOptions o;
        o.dataDir = data.path();
        o.frameDt = kDt;
        o.vsync = false;
        o.startScene = scene;
        o.memoryMB = 8192;
        app = std::make_unique<WindowApp>(o);
        app->open();
    }
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s / kDt + 0.5); ++i) ASSERT_TRUE(app->step());
    }
    // Steps until the condition holds, at most the given seconds; returns whether it did.
    template <class F>
    bool stepUntil(F&& f, double most) {
        for (int i = 0; i < static_cast<int>(most / kDt); ++i) {
            if (f()) return true;
            if (!app->step()) return false;
        }
        return f();
    }
    std::string sceneName() const {
        return engine().scene() ? engine().scene()->name : std::string();
    }

    // The button of the loaded scene bound to the operation of the script class.
    static Button* buttonBoundTo(const std::string& cls, const std::string& op) {
        Button* found = nullptr;
        if (!engine().scene()) return nullptr;
        engine().scene()->forEachObject([&](SceneObject& o) {
            if (auto* b = o.get<Button>())
                for (auto& bind : b->onClick)
                    if (bind.target && bind.target->info().name == cls && bind.op == op) found = b;
        });
        return found;
    }
    UiRect rectOf(const SceneObject& o) const {
        int w = 0, h = 0;
        app->drawableSize(w, h);
        return layoutRect(o, static_cast<float>(w), static_cast<float>(h));
    }
    // A click as the window system delivers it.
    static void click(float x, float y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<int>(x);
        e.motion.y = static_cast<int>(y);
        SDL_PushEvent(&e);
        SDL_Event d{};
        d.type = SDL_MOUSEBUTTONDOWN;
        d.button.button = SDL_BUTTON_LEFT;
        d.button.state = SDL_PRESSED;
        d.button.x = static_cast<int>(x);
        d.button.y = static_cast<int>(y);
        SDL_PushEvent(&d);
        SDL_Event u = d;
        u.type = SDL_MOUSEBUTTONUP;
        u.button.state = SDL_RELEASED;
        SDL_PushEvent(&u);
    }
    // The picture of the next frame, read back from the window.
    void capture(const std::filesystem::path& png) {
        app->captureNextFrame();
        ASSERT_TRUE(app->step());
        ASSERT_TRUE(app->saveScreenshot(png));
    }

    TempDir data;
    std::unique_ptr<WindowApp> app;
};

// A PNG read back with stb_image.
class Picture {
  public:
    explicit Picture(const std::filesystem::path& file);
    int width() const { return w_; }
    int height() const { return h_; }
    Rgb at(int x, int y) const;
    // Spread of brightness in a rectangle: text, icons and edges make it large.
    double contrast(const UiRect& r) const;

  private:
    int w_ = 0, h_ = 0;
    std::vector<unsigned char> px_;
};

inline int colourDistance(Rgb a, Rgb b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}
inline Rgb toRgb(glm::vec4 c) {
    return {static_cast<int>(c.r * 255.0f + 0.5f), static_cast<int>(c.g * 255.0f + 0.5f),
            static_cast<int>(c.b * 255.0f + 0.5f)};
}

}  // namespace fw::drivers::test
