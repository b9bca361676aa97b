// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers for the menu tests: the shipped scenes are loaded through the scene list, as
// the game loads them, and buttons are pressed as a player presses them.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <typeinfo>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Process.hpp"
#include "platform/core/Scene.hpp"
#include "platform/store/SavedPrefs.hpp"
#include "platform/ui/Widgets.hpp"
#include "support/GameFixture.hpp"

namespace menutest {

// The one script of class T in the loaded scene (the test fails if there is none).
template <class T>
T& script() {
    T* found = nullptr;
    if (fw::Scene* s = fw::engine().scene())
        s->forEachObject([&](fw::SceneObject& o) {
            if (!found) found = o.get<T>();
        });
    if (!found) {
        // A class registered once per mode has no single name of its own.
        std::string name = typeid(T).name();
        if constexpr (requires { T::classInfo(); }) name = T::classInfo().name;
        throw std::runtime_error("no " + name + " in the loaded scene");
    }
    return *found;
}

inline fw::SceneObject& object(const std::string& path) {
    fw::SceneObject* o = fw::engine().scene() ? fw::engine().scene()->find(path) : nullptr;
    if (!o) throw std::runtime_error("no object " + path + " in the loaded scene");
    return *o;
}

// Presses the button on the object as a player would; false when it did not react
// (inactive in the hierarchy or not interactable).
inline bool press(fw::SceneObject& o) {
    auto* b = o.get<fw::Button>();
    if (!b) throw std::runtime_error("no button on " + o.path());
    return b->press();
}
inline bool press(const std::string& path) {
    return press(object(path));
}

inline bool interactable(fw::SceneObject& o) {
    return o.get<fw::Button>()->interactable;
}

inline fw::SavedPrefs& prefs() {
    return fw::SavedPrefs::instance();
}

inline std::string sceneName() {
    return fw::engine().scene() ? fw::engine().scene()->name : std::string("(none)");
}

// Whether the last load asked for reached the scene that `name` loads: the scene is now
// loaded, or its file was asked for and could not be read (a gameplay scene that is not
// finished yet still counts as reached from the menus).
inline bool reached(const std::string& name) {
    const auto& e = fw::engine();
    int idx = e.sceneIndexOf(name);
    if (idx < 0) return false;
    if (e.scene() && e.scene()->buildIndex == idx) return true;
    const std::string file = e.sceneList()[static_cast<std::size_t>(idx)].file.filename().string();
    return !e.lastLoadError.empty() && e.lastLoadError.find(file) != std::string::npos;
}

// Counts the frames that end with a scene load taking effect (seen by the draw step,
// which runs after the timed calls and before the load).
class LoadWatch {
  public:
    LoadWatch() {
        fw::engine().drawHook = [this] {
            if (fw::engine().loadPending()) ++loads;
        };
    }
    ~LoadWatch() { fw::engine().drawHook = nullptr; }
    int loads = 0;
};

class MenuTest : public fw::test::GameFixture {
  protected:
    // Loads the scene by name as a script would and runs its first frame.
    static void enter(const std::string& name, int memoryMB = 4096) {
        fw::process().memoryOverrideMB = memoryMB;
        loadScene(name);
        ASSERT_EQ(fw::engine().lastLoadError, "");
        ASSERT_TRUE(reached(name)) << "now in " << sceneName();
    }
    // Frames of 1/60 s that a wait of s seconds of game time takes.
    static int framesFor(double s) { return static_cast<int>(std::ceil(s * 60.0 - 1e-6)); }
    // A wait of s seconds that began in the last frame run (the scene's first frame, or
    // the frame before a press) ends in the framesFor(s)-th frame after it: these step to
    // the frame before it ends, and to the frame it ends in.
    static void toFrameBefore(double s) { frames(framesFor(s) - 1); }
    static void pastWait(double s) { frames(framesFor(s)); }
};

}  // namespace menutest

namespace menutest {

// A new folder under the system temp folder, removed with its contents afterwards.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "fw-menus-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// A game whose saved values live in a temporary data folder, so that a test can close
// the store and open it again as a restart of the game would.
class SavedGameTest : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        prefs().open(dir.path());
    }
    void TearDown() override {
        prefs().openInMemory();  // let go of the file before the folder goes
        MenuTest::TearDown();
    }
    // The process ends and starts again: the statics go back to their start values,
    // the store is read anew from its file.
    void restart() {
        prefs().close();
        fw::resetProcess();
        prefs().open(dir.path());
    }
    TempDir dir;
};

}  // namespace menutest
