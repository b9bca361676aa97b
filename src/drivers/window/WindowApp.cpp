// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/window/WindowApp.hpp"

#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <stdexcept>

#include "app/Boot.hpp"
#include "app/Replay.hpp"
#include "app/ReplayRecorder.hpp"
#include "app/ScenarioRunner.hpp"
#include "drivers/hud/HudGuidance.hpp"
#include "drivers/hud/UiRenderer.hpp"
#include "drivers/hud/UiView.hpp"
#include "drivers/render/Gl.hpp"
#include "drivers/render/SceneRenderer.hpp"
#include "drivers/window/AudioDevice.hpp"
#include "drivers/window/InputMapper.hpp"
#include "drivers/window/TestPad.hpp"
#include "platform/audio/SoundFiles.hpp"
#include "platform/audio/WavRecorder.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameSettings.hpp"
#include "platform/core/Notices.hpp"
#include "platform/core/Process.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/store/SavedPrefs.hpp"
#include "services/AdService.hpp"
#include "services/CourseGuidance.hpp"
#include "services/GameSound.hpp"
#include "services/UiInput.hpp"
#include "state/ChosenVolume.hpp"

namespace fw::drivers {

struct WindowApp::SceneAudioHolder {
    explicit SceneAudioHolder(audio::Mixer& m) : sound(m, chosenVolume) {}
    GameSound sound;
    std::unique_ptr<audio::WavRecorder> recorder;
};

namespace {
double seconds(Uint64 ticks) {
    return static_cast<double>(ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// The names the interface's key routing knows (UiInput), from SDL's key codes.
const char* keyName(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
            return "Escape";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "Enter";
        case SDLK_SPACE:
            return "Space";
        case SDLK_BACKSPACE:
            return "Backspace";
        case SDLK_TAB:
            return "Tab";
        case SDLK_F1:
            return "F1";
        case SDLK_UP:
            return "Up";
        case SDLK_DOWN:
            return "Down";
        case SDLK_LEFT:
            return "Left";
        case SDLK_RIGHT:
            return "Right";
        default:
            break;
    }
    static const char* const letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                          "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                          "S", "T", "U", "V", "W", "X", "Y", "Z"};
    if (k >= SDLK_a && k <= SDLK_z) return letters[k - SDLK_a];
    return nullptr;
}

}  // namespace

WindowApp::WindowApp(WindowOptions options) : opt_(std::move(options)) {}

WindowApp::~WindowApp() {
    engine().drawHook = nullptr;
    // The engine's scene goes before the GL objects and the mixer it may still be heard in.
    engine().unloadScene();
    sceneAudio_.reset();
    audio_.reset();
    courseHud_.reset();
    ui_.reset();
    uiRenderer_.reset();
    scene_.reset();
    fragments_.reset();
    if (fbo_) {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteRenderbuffers(1, &colorRb_);
        glDeleteRenderbuffers(1, &depthRb_);
    }
    input_.reset();
    testPad_.reset();
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlUp_) SDL_Quit();
}

void WindowApp::open() {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
        throw NoWindowError(std::string("cannot open a window: ") + SDL_GetError());
    sdlUp_ = true;
    // Without a display SDL falls back to a driver that shows nothing; only take that when
    // it was asked for (tests, captures on a server).
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    std::string drv = driver ? driver : "";
    if ((drv == "offscreen" || drv == "dummy" || drv == "evdev") && !(asked && *asked))
        throw NoWindowError("no display to open a window on (SDL found only its \"" + drv +
                            "\" driver)");
#ifdef __EMSCRIPTEN__
    // A browser's OpenGL is WebGL2, which is ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    fullscreen_ = opt_.fullscreen;
    if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Fieldwork", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               opt_.width, opt_.height, flags);
    if (!window_) throw NoWindowError(std::string("cannot open a window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window_, 320, 240);
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_)
        throw NoWindowError(std::string("cannot get an OpenGL 3.3 core context: ") +
                            SDL_GetError());
#ifndef __EMSCRIPTEN__
    if (epoxy_gl_version() < 33)
        throw NoWindowError("OpenGL 3.3 is needed; the driver offers " +
                            std::to_string(epoxy_gl_version() / 10) + "." +
                            std::to_string(epoxy_gl_version() % 10));
#endif
    noteGlContext();
    // A display that refuses the interval keeps running without it.
    if (SDL_GL_SetSwapInterval(opt_.vsync ? 1 : 0) != 0 && opt_.vsync)
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(0);

    // Multisampling on a software rasteriser costs more than the rest of the frame.
    {
        const std::string name = glRendererName();
        softwareRenderer_ = name.find("llvmpipe") != std::string::npos ||
                            name.find("softpipe") != std::string::npos ||
                            name.find("SwiftShader") != std::string::npos;
    }
    scene_ = std::make_unique<SceneRenderer>();
    uiRenderer_ = std::make_unique<UiRenderer>();
    fragments_ = std::make_unique<FragmentCounter>();
    scene_->setFragmentCounter(fragments_.get());
    uiRenderer_->setFragmentCounter(fragments_.get());
    ui_ = std::make_unique<UiView>(*uiRenderer_);
    courseHud_ = std::make_unique<CourseHud>(*uiRenderer_);
    if (!opt_.testPad.empty()) testPad_ = std::make_unique<TestPad>(opt_.testPad);
    input_ = std::make_unique<InputMapper>();  // after the test pad: it opens every pad
    {
        std::vector<std::string> problems;
        audio::ClipBank clips = audio::loadGameClips(defaultAssetDir() / "sounds", 44100, problems);
        for (const std::string& p : problems) std::cerr << "sound: " << p << "\n";
        audio_ = std::make_unique<AudioDevice>(std::move(clips), opt_.recordAudio.empty());
    }
    if (opt_.recordAudio.empty() && !audio_->open())
        std::cerr << "No sound device: playing without sound\n";
    sceneAudio_ = std::make_unique<SceneAudioHolder>(audio_->mixer());
    if (!opt_.recordAudio.empty()) {
        sceneAudio_->recorder =
            std::make_unique<audio::WavRecorder>(audio_->mixer(), opt_.recordAudio);
        if (!sceneAudio_->recorder->ok()) throw std::runtime_error(sceneAudio_->recorder->error());
    }

    BootOptions boot;
    boot.dataDir = opt_.dataDir;
    boot.memoryMB = opt_.memoryMB >= 0 ? opt_.memoryMB : SDL_GetSystemRAM();
    for (const std::string& w : bootGame(boot)) {
        std::cerr << "fieldwork: " << w << "\n";
        // Once on screen too: a player who started from a menu sees no terminal.
        notices().post(w, 8.0);
    }
    process().reallyOpenLinks = true;
    AdService::instance().setEnabled(opt_.adverts);
    AdService::instance().setHoldsInterstitials(true);
    setControlScheme(static_cast<ControlScheme>(std::clamp(opt_.controlScheme, 0, 3)));
    keptScheme_ = opt_.controlScheme;
    startSettings();

    if (!opt_.scenario.empty()) {
        // The scenario decides where the game starts (its `start` or `scene` steps).
    } else if (!opt_.level.empty()) {
        startLevel();
    } else if (!opt_.startScene.empty()) {
        if (engine().sceneIndexOf(opt_.startScene) < 0)
            throw OptionError("--scene: no scene is called \"" + printable(opt_.startScene) + "\"");
        engine().loadNow(opt_.startScene);
    } else {
        startGame();
    }
    engine().drawHook = [this] { draw(); };
    lastTick_ = SDL_GetPerformanceCounter();
}

void WindowApp::drawableSize(int& w, int& h) const {
    SDL_GL_GetDrawableSize(window_, &w, &h);
}

float WindowApp::toDrawableX(float x) const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    return ww > 0 ? x * static_cast<float>(dw) / static_cast<float>(ww) : x;
}

float WindowApp::toDrawableY(float y) const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    return wh > 0 ? y * static_cast<float>(dh) / static_cast<float>(wh) : y;
}

void WindowApp::toggleFullscreen() {
    fullscreen_ = !fullscreen_;
    gameSettings().fullscreen = fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void WindowApp::handleEvent(const SDL_Event& e, std::uint64_t seenFrame) {
    Input& in = engine().input;
    Scene* s = engine().scene();
    int w = 0, h = 0;
    drawableSize(w, h);
    input_->handle(e);
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                input_->releaseAll(in);
                ffKey_ = ffMouse_ = ffPad_ = false;
            }
            break;
        case SDL_KEYUP:
            if (e.key.keysym.sym == SDLK_TAB ||
                boundAction(e.key.keysym.sym) == Action::FastForward)
                ffKey_ = false;
            break;
        case SDL_CONTROLLERBUTTONUP:
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A ||
                boundPadAction(e.cbutton.button) == Action::FastForward)
                ffPad_ = false;
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            // The settings screen waits for a key to bind: this one is it.
            if (listeningForBinding()) {
                offerKeyForBinding(SDL_GetKeyName(e.key.keysym.sym));
                break;
            }
            if (e.key.keysym.sym == SDLK_TAB ||
                boundAction(e.key.keysym.sym) == Action::FastForward)
                ffKey_ = true;
            if (e.key.keysym.sym == SDLK_F11 ||
                (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))
                toggleFullscreen();
            else if (const char* bound = boundUiKey(boundAction(e.key.keysym.sym)))
                pressKey(s, bound, seenFrame);
            else if (const char* name = keyName(e.key.keysym.sym))
                pressKey(s, name, seenFrame);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (listeningForBinding()) {
                if (const char* b = SDL_GameControllerGetStringForButton(
                        static_cast<SDL_GameControllerButton>(e.cbutton.button)))
                    offerPadForBinding(b);
                break;
            }
            if (boundPadAction(e.cbutton.button) == Action::FastForward) ffPad_ = true;
            if (const char* name = boundUiKey(boundPadAction(e.cbutton.button)))
                pressKey(s, name, seenFrame);
            // Start and B pause, resume and go back; A is OK, and held it fast-forwards.
            else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START ||
                     e.cbutton.button == SDL_CONTROLLER_BUTTON_B)
                pressKey(s, "Escape", seenFrame);
            else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) {
                ffPad_ = true;
                pressKey(s, "Enter", seenFrame);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_RIGHT) ffMouse_ = true;
            if (e.button.button != SDL_BUTTON_LEFT) break;
            {
                float x = toDrawableX(static_cast<float>(e.button.x)),
                      y = toDrawableY(static_cast<float>(e.button.y));
                // A modal panel or an advert takes the press from the driving controls too.
                if (!screenHeld(s)) input_->pointerDown(in, x, y, w, h);
                in.pointerOnInterface = ui_->pointerDown(s, x, y, w, h);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_RIGHT) ffMouse_ = false;
            if (e.button.button != SDL_BUTTON_LEFT) break;
            {
                float x = toDrawableX(static_cast<float>(e.button.x)),
                      y = toDrawableY(static_cast<float>(e.button.y));
                input_->pointerUp(in, x, y, w, h);
                ui_->pointerUp(s, x, y, w, h);
            }
            break;
        case SDL_MOUSEMOTION: {
            float x = toDrawableX(static_cast<float>(e.motion.x)),
                  y = toDrawableY(static_cast<float>(e.motion.y));
            input_->pointerMoved(in, x, y, toDrawableX(static_cast<float>(e.motion.xrel)), w, h);
            ui_->pointerMoved(s, x, y, w, h);
            break;
        }
        default:
            break;
    }
}

void WindowApp::ensureTarget(int w, int h, int samples) {
    if (samples == fboSamples_ && w == fboW_ && h == fboH_) return;
    if (fbo_) {
        glDeleteFramebuffers(1, &fbo_);
        glDeleteRenderbuffers(1, &colorRb_);
        glDeleteRenderbuffers(1, &depthRb_);
        fbo_ = colorRb_ = depthRb_ = 0;
    }
    fboW_ = w;
    fboH_ = h;
    fboSamples_ = samples;
    if (samples <= 0) return;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples = std::min(samples, static_cast<int>(maxSamples));
    if (samples <= 1) return;
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &colorRb_);
    glGenRenderbuffers(1, &depthRb_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb_);
    // WebGL blits only between equal formats, and a page's canvas has no alpha.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, glIsEs() ? GL_RGB8 : GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // No multisampling on this driver: draw straight to the window.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo_);
        glDeleteRenderbuffers(1, &colorRb_);
        glDeleteRenderbuffers(1, &depthRb_);
        fbo_ = colorRb_ = depthRb_ = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void WindowApp::draw() {
    Uint64 t0 = SDL_GetPerformanceCounter();
    int w = 0, h = 0;
    drawableSize(w, h);
    if (w <= 0 || h <= 0) return;
    // The settings' Graphics choice changes what is drawn, not the engine's level.
    int quality = drawQuality(gameSettings().graphics, qualityLevel());
    // On a software rasteriser the sun's shadow map about doubles the frame, so Auto draws
    // blob shadows there; High still draws the map.
    if (softwareRenderer_ && gameSettings().graphics == Graphics::Auto)
        quality = std::min(quality, 1);
    ensureTarget(w, h, quality >= 2 && !softwareRenderer_ ? 4 : 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    Scene* s = engine().scene();
    // Held behind an advert, the world does not move on screen either; the frames run fast
    // without a picture each, so the scene's motions move on by them all.
    const double drawnDelta =
        holding_ ? 0.0 : engine().clock.gameDelta * (fastForwarding_ ? kFastForward : 1);
    scene_->draw(s, w, h, quality, drawnDelta);
    if (fbo_) {
        // Only the 3D view is multisampled; the interface smooths its own edges.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // The whole interface is one batch, handed to the driver once: the course HUD under
    // the widgets, the widgets, and what goes over them.
    uiRenderer_->begin(w, h);
    courseHud_->drawUnder(w, h, quality);
    ui_->draw(s, w, h, engine().clock.realTime);
    courseHud_->drawOver(w, h, engine().clock.realTime, fastForwarding_);
    drawReplayCaption(w, h);
    uiRenderer_->end();
    if (captureRequested_) {
        captureRequested_ = false;
        captured_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, captured_.data());
        capturedW_ = w;
        capturedH_ = h;
    }
    // Names the scenes use that this build cannot draw, each told once.
    std::size_t unknown = scene_->unknownMeshes().size() + uiRenderer_->unknownIcons().size();
    if (unknown != reportedUnknown_) {
        for (auto& m : scene_->unknownMeshes())
            std::cerr << "fieldwork: no mesh is called \"" << m << "\" (drawn as a box)\n";
        for (auto& i : uiRenderer_->unknownIcons())
            std::cerr << "fieldwork: no icon is called \"" << i << "\"\n";
        reportedUnknown_ = unknown;
    }
    drawSeconds_ += seconds(SDL_GetPerformanceCounter() - t0);
}

// The fragments each part of the counted frame shaded, and all of them as so many times
// the window's pixels.
void WindowApp::printFragments() {
    int w = 0, h = 0;
    drawableSize(w, h);
    const double pixels = std::max(1.0, static_cast<double>(w) * static_cast<double>(h));
    unsigned long long all = 0;
    for (const auto& [part, n] : fragments_->collect()) {
        std::printf("fragments         %-17s %9llu  %.2f x the window\n", part.c_str(), n,
                    static_cast<double>(n) / pixels);
        all += n;
    }
    std::printf("fragments         %-17s %9llu  %.2f x the window\n", "in all", all,
                static_cast<double>(all) / pixels);
}

bool WindowApp::saveScreenshot(const std::filesystem::path& file) {
    if (captured_.empty()) return false;
    // GL rows run bottom-up; PNG rows top-down. The window has no use for alpha.
    const int w = capturedW_, h = capturedH_;
    std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                rgb[(static_cast<std::size_t>(y) * w + x) * 3 + c] =
                    captured_[(static_cast<std::size_t>(h - 1 - y) * w + x) * 4 + c];
    return stbi_write_png(file.string().c_str(), w, h, 3, rgb.data(), w * 3) != 0;
}

void WindowApp::syncAudio(double dt) {
    sceneAudio_->sound.frame(engine().scene(), dt);
    // A recording hears the frame's game time, so the same run makes the same file.
    if (sceneAudio_->recorder) sceneAudio_->recorder->advance(dt);
}

bool WindowApp::step() {
    Uint64 start = SDL_GetPerformanceCounter();
    if (recording_ && !recordBeforeEvents()) return false;
    {
        // What the events press and slide is the player's doing, kept for the next frame.
        std::optional<ReplayRecorder::Listening> listening;
        if (recording_) listening.emplace(*recording_);
        if (testPad_) testPad_->feed();
        for (const SDL_Event& early : earlyEvents_) handleEvent(early, shownBefore_);
        earlyEvents_.clear();
        SDL_Event e;
        while (SDL_PollEvent(&e)) handleEvent(e, shownFrame_);
    }
    if (quit_ || process().quitRequested) {
        if (recording_) saveRecording(false, false);
        return false;
    }
    keepControlScheme();
    keepSettings();
    input_->poll(engine().input);
    if (process().screenNeverSleeps && !screensaverOff_) {
        SDL_DisableScreenSaver();
        screensaverOff_ = true;
    }
    double dt =
        opt_.frameDt > 0.0 ? opt_.frameDt : std::clamp(seconds(start - lastTick_), 0.0, 0.1);
    // A recording runs its frames on times the replay can hold exactly.
    if (recording_) dt = recording_->frameTime(dt);
    lastTick_ = start;
    drawSeconds_ = 0.0;
    Uint64 f0 = SDL_GetPerformanceCounter();
    // Fast-forward: the frames the course system allows for a held input, drawn once.
    const bool held = ffKey_ || ffMouse_ || ffPad_;
    fastForwarding_ = false;
    if (!holdForAdvert(start)) {
        fastForwarding_ = CourseSystem::alive() && CourseSystem::instance().framesPerDraw(held) > 1;
        const int frames =
            recording_ ? runFramesForOneDraw(dt, held, [this, dt] { return recordFrame(dt); })
                       : runFramesForOneDraw(dt, held);
        // The end state, should the run end before another frame.
        if (recording_) recordHash_ = endStateHash();
        gameFrames_ += frames;
        ranSeconds_ += dt * frames;
    }
    double frameSeconds = seconds(SDL_GetPerformanceCounter() - f0);
    syncAudio(dt);
    SDL_GL_SwapWindow(window_);
    // A key that went down while this frame was made is not an answer to what it shows.
    shownBefore_ = shownFrame_;
    shownFrame_ = engine().clock.frameCount;
    for (SDL_Event e; SDL_PollEvent(&e);) earlyEvents_.push_back(e);
    // A frame costs the player the time from one picture to the next: swap to swap, which
    // holds the drawing however far the driver runs behind the calls (it holds back a new
    // frame while the old ones are still being drawn), and nothing is waited for that a
    // player's frame would not wait for.
    const Uint64 swapped = SDL_GetPerformanceCounter();
    last_.total = seconds(swapped - (lastSwap_ ? lastSwap_ : start));
    lastSwap_ = swapped;
    last_.game = std::max(0.0, frameSeconds - drawSeconds_);
    ++drawnFrames_;
    beat(swapped);
    return !(quit_ || process().quitRequested);
}

void WindowApp::beat(Uint64 now) {
    if (opt_.heartbeat.empty() || (lastBeat_ && seconds(now - lastBeat_) < 0.5)) return;
    lastBeat_ = now;
    // Written whole under another name, then renamed: a reader never sees half a line.
    const std::string tmp = opt_.heartbeat.string() + ".new";
    if (std::FILE* f = std::fopen(tmp.c_str(), "w")) {
        std::fprintf(f, "%lld %s\n", drawnFrames_,
                     engine().scene() ? engine().scene()->name.c_str() : "");
        if (std::fclose(f) == 0) std::rename(tmp.c_str(), opt_.heartbeat.string().c_str());
    }
}

// The scheme chosen in the main menu is kept in settings.ini for the next launch; only
// that line changes, the file's other values stay as the player wrote them.
void WindowApp::keepControlScheme() {
    const int now = static_cast<int>(controlScheme());
    if (now == keptScheme_) return;
    keptScheme_ = now;
    if (opt_.settingsFile.empty()) return;
    WindowOptions file;
    readSettingsFile(opt_.settingsFile, file);
    file.controlScheme = now;
    if (!writeSettingsFile(opt_.settingsFile, file))
        notices().tell("The driving controls could not be kept in " + opt_.settingsFile.string());
}

// While a full-screen advert is on screen the game's clock stands still: no frame of
// game time runs, so no cut-in or timer goes on unseen behind it. Only the picture is
// drawn. The advert closes by itself after its time on the wall clock.
bool WindowApp::holdForAdvert(Uint64 now) {
    auto& ads = AdService::instance();
    if (!ads.interstitialShowing()) {
        advertSince_ = 0;
        return false;
    }
    if (advertSince_ == 0) advertSince_ = now;
    if (seconds(now - advertSince_) >= advertTimeout_) {
        ads.closeInterstitial();
        advertSince_ = 0;
        return false;
    }
    holding_ = true;
    draw();
    holding_ = false;
    return true;
}

namespace {
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    double idx = p * static_cast<double>(v.size() - 1);
    std::size_t lo = static_cast<std::size_t>(std::floor(idx)), hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (idx - static_cast<double>(lo));
}
}  // namespace

int WindowApp::run() {
    if (!opt_.replay.empty()) return runReplay();
    // However the window ends (a capture, a measurement), a recording is kept.
    struct KeepRecording {
        WindowApp& app;
        ~KeepRecording() {
            if (app.recording_) app.saveRecording(false, false);
        }
    } keep{*this};
    if (std::optional<int> done = begin()) return *done;
    while (true)
        if (std::optional<int> done = tick()) return *done;
}

std::optional<int> WindowApp::begin() {
    if (!opt_.scenario.empty()) {
        // The scenario steps run the engine's frames themselves; drawing waits for them.
        engine().drawHook = nullptr;
        ScenarioOptions so;
        so.boot = false;
        so.memoryMB = systemMemoryMB();
        // Its steps run as headless ones do: an advert shows and closes at once.
        AdService::instance().setHoldsInterstitials(false);
        int rc = runScenario(opt_.scenario, std::cout, so);
        AdService::instance().setHoldsInterstitials(true);
        engine().drawHook = [this] { draw(); };
        if (rc == 2) return 2;
        if (!engine().scene()) startGame();
        if (rc == 1) loop_.status = 1;
        lastTick_ = SDL_GetPerformanceCounter();
        lastSwap_ = 0;
    }
    loop_.startAt = ranSeconds_;
    return std::nullopt;
}

std::optional<int> WindowApp::tick() {
    LoopState& l = loop_;
    const bool capturing = !opt_.screenshot.empty();
    const bool measuring = opt_.frameStats > 0;
    bool due = ranSeconds_ - l.startAt >= opt_.after - 1e-9;
    if (capturing && due && !l.captureArmed) {
        captureNextFrame();
        l.captureArmed = true;
    }
    // The last measured frame's fragments are counted (the queries cost a little).
    if (measuring && due && static_cast<int>(l.totals.size()) + 1 == opt_.frameStats)
        fragments_->arm();
    if (!step()) return l.status;
    if (capturing && l.captureArmed && !l.captured) {
        if (!saveScreenshot(opt_.screenshot)) {
            std::cerr << "fieldwork-window: cannot write the screenshot "
                      << opt_.screenshot.string() << "\n";
            return 1;
        }
        std::cout << "screenshot written to " << opt_.screenshot.string() << " after "
                  << (ranSeconds_ - l.startAt) << " s\n";
        if (!measuring) return l.status;
        // Written once; the frame that read the picture back is not one of the measured.
        l.captured = true;
        return std::nullopt;
    }
    if (measuring && due) {
        l.totals.push_back(last_.total);
        l.games.push_back(last_.game);
        if (static_cast<int>(l.totals.size()) >= opt_.frameStats) {
            auto ms = [](double s) { return s * 1000.0; };
            std::printf("frames measured: %zu (scene \"%s\")\n", l.totals.size(),
                        engine().scene() ? engine().scene()->name.c_str() : "");
            std::printf("frame time        median %.3f ms  p95 %.3f ms  p99 %.3f ms\n",
                        ms(percentile(l.totals, 0.5)), ms(percentile(l.totals, 0.95)),
                        ms(percentile(l.totals, 0.99)));
            std::printf("game and physics  median %.3f ms  p95 %.3f ms  p99 %.3f ms\n",
                        ms(percentile(l.games, 0.5)), ms(percentile(l.games, 0.95)),
                        ms(percentile(l.games, 0.99)));
            std::printf(
                "3D view           %d draw calls, %d instances, %lld triangles (the "
                "last frame)\n",
                scene_->lastDrawCalls(), scene_->lastInstances(), scene_->lastTriangles());
            std::printf("interface         %d draw calls (the last frame)\n",
                        uiRenderer_->lastDrawCalls());
            printFragments();
            std::fflush(stdout);
            return l.status;
        }
    }
    return std::nullopt;
}

int exitStatusOf(const std::function<int()>& run) {
    try {
        return run();
    } catch (const OptionError& e) {
        std::cerr << "fieldwork-window: " << e.what() << "\n";
        return 2;
    } catch (const NoWindowError& e) {
        std::cerr << "fieldwork-window: " << e.what() << "\n";
        return 3;
    } catch (const std::exception& e) {
        std::cerr << "fieldwork-window: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace fw::drivers
