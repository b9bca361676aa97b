// SPDX-License-Identifier: GPL-3.0-or-later
// fieldwork-window in a browser: the same window driver, its frames run from the browser's
// own (the page may not block), its saves and settings in the browser's storage.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <iostream>
#include <memory>

#include "drivers/window/DeviceTilt.hpp"
#include "drivers/window/InputMapper.hpp"
#include "drivers/window/Options.hpp"
#include "drivers/window/WindowApp.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameSettings.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Process.hpp"
#include "platform/core/Scene.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/store/SavedPrefs.hpp"

namespace {

using namespace fw::drivers;

std::unique_ptr<WindowApp> app;

// The phone's orientation, the latest reading; SDL's sensors are not read in a browser.
std::optional<DeviceOrientation> orientation;
DeviceTilt tilt;
std::string lastScene;

EM_BOOL orientationChanged(int, const EmscriptenDeviceOrientationEvent* e, void*) {
    // A desktop browser may send one event with no angles at all.
    if (e->beta == 0.0 && e->gamma == 0.0 && e->alpha == 0.0 && !orientation) return EM_TRUE;
    DeviceOrientation o;
    o.beta = e->beta;
    o.gamma = e->gamma;
    o.screenAngle = EM_ASM_INT(
        { return (screen.orientation && screen.orientation.angle) || window.orientation || 0; });
    orientation = o;
    return EM_TRUE;
}

// Where the phone is held when a scene (a level) starts is straight ahead.
void feedTilt() {
    const fw::Scene* scene = fw::engine().scene();
    const std::string name = scene ? scene->name : "";
    if (name != lastScene) {
        lastScene = name;
        tilt.recalibrate();
    }
    if (orientation)
        app->input().setDeviceTilt(
            tilt.steer(*orientation, fw::gameSettings().steeringSensitivity));
}

// The page learns how the run ended: a test reads the status, a player's page says so.
void finish(int status) {
    emscripten_cancel_main_loop();
    EM_ASM(
        {
            if (Module.fwFinished) Module.fwFinished($0);
        },
        status);
}

void frame() {
    try {
        feedTilt();
        if (std::optional<int> done = app->tick()) finish(*done);
    } catch (const std::exception& e) {
        std::cerr << "fieldwork-window: " << e.what() << "\n";
        finish(1);
    }
}

}  // namespace

// For the page's tests, of the driven vehicle (the object tagged "Player"): which way it faces,
// in degrees about the vertical, and the steering its controls give it now (-1..1); NaN when
// the scene has none.
static const fw::SceneObject* player() {
    const fw::Scene* scene = fw::engine().scene();
    const fw::SceneObject* found = nullptr;
    if (scene)
        scene->forEachObject([&](fw::SceneObject& o) {
            if (o.tag == "Player" &&
                (!found || (!found->activeInHierarchy() && o.activeInHierarchy())))
                found = &o;
        });
    return found;
}

extern "C" EMSCRIPTEN_KEEPALIVE double fw_web_player_heading() {
    const fw::SceneObject* p = player();
    if (!p) return std::nan("");
    const glm::vec3 forward = p->worldRotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    return std::atan2(forward.x, forward.z) * 180.0 / 3.14159265358979323846;
}

extern "C" EMSCRIPTEN_KEEPALIVE double fw_web_player_steer() {
    const fw::SceneObject* p = player();
    const fw::CarController* car = p ? p->get<fw::CarController>() : nullptr;
    if (p && !car) car = p->getInChildren<fw::CarController>();
    return car ? car->steer : std::nan("");
}

namespace {

int start(int argc, char** argv) {
    CommandLine cl;
    try {
        cl = parseCommandLine(argc, argv);
    } catch (const OptionError& e) {
        std::cerr << "fieldwork-window: " << e.what() << "\n";
        return 2;
    }
    WindowOptions opts = cl.options;
    // The page mounts the browser's storage here before the program starts.
    if (opts.dataDir.empty()) opts.dataDir = "/save";
    if (opts.configDir.empty()) opts.configDir = opts.dataDir;
    const std::filesystem::path settingsFile = opts.configDir / "settings.ini";
    std::error_code ec;
    const bool existed = std::filesystem::exists(settingsFile, ec);
    for (const std::string& w : readSettingsFile(settingsFile, opts))
        std::cerr << "fieldwork-window: " << w << "\n";
    std::string writeError;
    if (!existed && !writeSettingsFile(settingsFile, WindowOptions{}, &writeError))
        std::cerr << "fieldwork-window: " << writeError << "\n";
    for (auto& [k, v] : cl.settings) applySetting(opts, k, v);
    opts.settingsFile = settingsFile;
    // A commit is acknowledged to the player only once it is in the browser's storage.
    fw::SavedPrefs::setAfterCommit([] {
        EM_ASM({
            if (Module.fwSaveNow) Module.fwSaveNow();
        });
    });
    bool started = false;
    const int status = exitStatusOf([&] {
        app = std::make_unique<WindowApp>(opts);
        app->open();
        // A link opens in a new tab, the game's own tab left as it is.
        // (A tab opened with "noopener" gives no handle back, so there is nothing to check.)
        fw::process().linkOpener = [](const std::string& url) {
            EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
            return true;
        };
        if (std::optional<int> done = app->begin()) return *done;
        started = true;
        return 0;
    });
    if (!started) return status;
    emscripten_set_deviceorientation_callback(nullptr, EM_TRUE, orientationChanged);
    // The browser calls frame() before each repaint; main returns and the page lives on.
    emscripten_set_main_loop(frame, 0, false);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int status = start(argc, argv);
    if (status != 0)
        EM_ASM(
            {
                if (Module.fwFinished) Module.fwFinished($0);
            },
            status);
    return status;
}
