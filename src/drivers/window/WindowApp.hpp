// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The windowed game: an SDL2 window with an OpenGL 3.3 core context, the engine's frame
// loop with real frame times, input, drawing, sound, screenshots and frame timing.
#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "drivers/render/Gl.hpp"
#include "drivers/window/Options.hpp"

namespace fw {
class ReplayRecorder;
}

namespace fw::drivers {

class SceneRenderer;
class TestPad;
class UiRenderer;
class UiView;
class InputMapper;
class AudioDevice;
class CourseHud;

// No window can be opened here (no display, no OpenGL 3.3): the game cannot run windowed.
class NoWindowError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Runs what opens or runs the window and turns what it throws into the program's exit
// status, said on standard error: 2 for a wrong option, 3 for no display, 1 for the rest.
int exitStatusOf(const std::function<int()>& run);

struct FrameTimes {
    double total = 0.0;  // one whole frame, seconds: from the last picture to this one
    double game = 0.0;   // the engine's frame without drawing: scripts, physics, kits
};

class WindowApp {
  public:
    explicit WindowApp(WindowOptions options);
    ~WindowApp();
    WindowApp(const WindowApp&) = delete;
    WindowApp& operator=(const WindowApp&) = delete;

    // Opens the window, the context and the sound, boots the game and loads its first
    // scene. Throws NoWindowError when there is no display to open a window on, and
    // std::runtime_error with a message for the player when the game cannot start.
    void open();
    // One frame: events, input, the engine's frame with drawing, sound, presenting.
    // Returns false once the game should end.
    bool step();
    // Runs until the player quits, a screenshot is written or the frames are measured.
    // Returns the exit status.
    int run();
    // run() in two halves, for a host that owns the loop (a browser's frames): begin() plays
    // the scenario, if any; each tick() is one step, and ends the run with its exit status.
    std::optional<int> begin();
    std::optional<int> tick();

    SDL_Window* window() const { return window_; }
    InputMapper& input() { return *input_; }
    // The drawable size in pixels (what layouts use).
    void drawableSize(int& w, int& h) const;
    UiView& ui() { return *ui_; }
    const FrameTimes& lastFrame() const { return last_; }
    // Writes the last drawn frame as a PNG; false when it cannot be written.
    void printFragments();
    bool saveScreenshot(const std::filesystem::path& file);
    // The next frame reads back its picture for saveScreenshot.
    void captureNextFrame() { captureRequested_ = true; }
    double gameSecondsRun() const { return ranSeconds_; }
    // Wall seconds a full-screen advert stays before it closes by itself.
    static constexpr double kAdvertSeconds = 5.0;
    void setAdvertTimeout(double s) { advertTimeout_ = s; }
    // Game frames the engine has run, and whether the last step ran them fast (the player
    // held the fast-forward input while the game had no use for the driver).
    long long gameFramesRun() const { return gameFrames_; }
    bool fastForwarding() const { return fastForwarding_; }

  private:
    // --replay: shows the replay's frames, then prints its outcome as the headless
    // game does; returns that exit status.
    int runReplay();
    // While a replay shows: its speed, whether it is paused and its keys, at the bottom.
    std::string replayCaption_;
    void drawReplayCaption(int w, int h);
    // --level and --record: the level started as a replay starts it, then what the player
    // does and what each engine frame gets kept; the file is written when the level ends
    // or the window closes.
    void startLevel();
    bool recordBeforeEvents();
    // Before one engine frame of a recording: false when the level is over (no more
    // frames belong to the run).
    bool recordFrame(double dt);
    void saveRecording(bool won, bool failed);
    std::unique_ptr<ReplayRecorder> recording_;
    std::uint64_t recordHash_ = 0;
    // seenFrame: the last engine frame on screen when the event came (UiInput's pressKey).
    void handleEvent(const SDL_Event& e, std::uint64_t seenFrame);
    // The events that came while the last frame was made and before its picture was up:
    // they were meant for the frame before.
    std::vector<SDL_Event> earlyEvents_;
    std::uint64_t shownFrame_ = 0, shownBefore_ = 0;
    bool holdForAdvert(Uint64 now);
    void keepControlScheme();
    // The settings screen's changes: applied to the window at once, and kept in the file.
    void startSettings();
    void keepSettings();
    // The rebindable action a key or pad button is bound to, if any.
    static std::optional<Action> boundAction(SDL_Keycode key);
    static std::optional<Action> boundPadAction(Uint8 button);
    // The interface key an action presses ("Escape" for Back), or null.
    static const char* boundUiKey(std::optional<Action> a);
    void draw();
    void syncAudio(double dt);
    void ensureTarget(int w, int h, int samples);
    void toggleFullscreen();
    float toDrawableX(float x) const;
    float toDrawableY(float y) const;

    WindowOptions opt_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> uiRenderer_;
    std::unique_ptr<FragmentCounter> fragments_;  // --frame-stats counts the last frame
    std::unique_ptr<UiView> ui_;
    std::unique_ptr<CourseHud> courseHud_;
    std::unique_ptr<InputMapper> input_;
    std::unique_ptr<TestPad> testPad_;
    std::unique_ptr<AudioDevice> audio_;
    struct SceneAudioHolder;
    std::unique_ptr<SceneAudioHolder> sceneAudio_;
    bool sdlUp_ = false;
    bool softwareRenderer_ = false;
    bool quit_ = false;
    bool fullscreen_ = false;
    bool screensaverOff_ = false;
    Uint64 lastTick_ = 0;
    double ranSeconds_ = 0.0;
    double drawSeconds_ = 0.0;
    double frameDt_ = 0.0;
    FrameTimes last_;
    Uint64 lastSwap_ = 0;  // when the last picture was handed over
    // The off-screen target with multisampling (quality 2).
    unsigned fbo_ = 0, colorRb_ = 0, depthRb_ = 0;
    int fboW_ = 0, fboH_ = 0, fboSamples_ = -1;
    bool captureRequested_ = false;
    std::vector<unsigned char> captured_;
    int capturedW_ = 0, capturedH_ = 0;
    std::size_t reportedUnknown_ = 0;
    Uint64 advertSince_ = 0;
    bool holding_ = false;
    int keptScheme_ = 0;
    int appliedSettings_ = 0;     // the settings revision the window shows
    GameSettings shownSettings_;  // what that revision held
    double advertTimeout_ = kAdvertSeconds;
    // Fast-forward inputs held: Tab, the right mouse button, a pad's A button.
    bool ffKey_ = false, ffMouse_ = false, ffPad_ = false;
    bool fastForwarding_ = false;
    long long gameFrames_ = 0;
    long long drawnFrames_ = 0;
    Uint64 lastBeat_ = 0;
    void beat(Uint64 now);
    // What run() keeps from one tick to the next.
    struct LoopState {
        int status = 0;
        double startAt = 0.0;
        std::vector<double> totals, games;
        bool captureArmed = false, captured = false;
    } loop_;
};

}  // namespace fw::drivers
