// SPDX-License-Identifier: GPL-3.0-or-later
// The windowed game end to end, on the offscreen video driver with Mesa's software
// renderer: what the player sees at the places the scene layout puts things, and that
// pointer input reaches the game's buttons and sliders.
#include <epoxy/gl.h>

#include <cstring>
#include <fstream>

#include "WindowTestSupport.hpp"
#include "platform/core/Components.hpp"
#include "platform/core/Notices.hpp"
#include "platform/core/Process.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "services/AdService.hpp"

namespace fw::drivers::test {
namespace {

class Window : public WindowFixture {};

TEST_F(Window, OffscreenDriverGivesACoreContextWithoutAnXServer) {
    unsetenv("DISPLAY");
    open();
    GLint major = 0, minor = 0, profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_GE(major * 10 + minor, 33);
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
    std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    EXPECT_NE(renderer.find("llvmpipe"), std::string::npos) << renderer;
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
}

TEST_F(Window, MainMenuShowsItsButtonsAndCoinsOverTheBackdrop) {
    open();
    ASSERT_TRUE(stepUntil([&] { return sceneName() == "Mainmenu"; }, 2.0));
    Button* play = buttonBoundTo("Mainmenu", "play");
    Button* exit = buttonBoundTo("Mainmenu", "barbaadi");
    ASSERT_TRUE(play && exit);
    ASSERT_TRUE(stepUntil([&] { return play->object()->activeInHierarchy(); }, 5.0));
    // The windmill turns on screen while its transform stays as the game left it.
    SceneObject* rotor = nullptr;
    engine().scene()->forEachObject([&](SceneObject& o) {
        if (auto* a = o.get<Animator>();
            a && a->enabled() && a->motion == "spin" && o.activeInHierarchy())
            rotor = &o;
    });
    ASSERT_NE(rotor, nullptr);
    const auto version = rotor->transformVersion();
    const glm::quat turn = rotor->local().rotation;
    seconds(0.5);
    EXPECT_EQ(rotor->transformVersion(), version);
    EXPECT_EQ(rotor->local().rotation, turn);

    capture(data.path() / "menu.png");
    Picture pic(data.path() / "menu.png");
    ASSERT_EQ(pic.width(), 1280);
    ASSERT_EQ(pic.height(), 720);
    // Each button's face shows its own colour beside its label.
    for (Button* b : {play, exit}) {
        UiRect r = rectOf(*b->object());
        Rgb face = pic.at(static_cast<int>(r.x + r.w * 0.08f), static_cast<int>(r.y + r.h * 0.7f));
        EXPECT_LE(colourDistance(face, toRgb(b->colorRgba)), 14)
            << b->object()->path() << " " << face.r << "," << face.g << "," << face.b;
        EXPECT_GT(pic.contrast(r), 20.0) << "no label on " << b->object()->path();
    }
    // The coin total is written in its box.
    SceneObject* coins = engine().scene()->find("Canvas/Menu/Coins/Value");
    ASSERT_NE(coins, nullptr);
    EXPECT_GT(pic.contrast(rectOf(*coins)), 15.0);
    // Above the buttons the backdrop's sky shows: bluer than it is red.
    Rgb sky = pic.at(40, 100);
    EXPECT_GT(sky.b, sky.r + 20) << sky.r << "," << sky.g << "," << sky.b;
}

TEST_F(Window, ClickOnPlayReachesTheShowroom) {
    open();
    ASSERT_TRUE(stepUntil([&] { return sceneName() == "Mainmenu"; }, 2.0));
    Button* play = buttonBoundTo("Mainmenu", "play");
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(stepUntil([&] { return play->object()->activeInHierarchy(); }, 5.0));
    UiRect r = rectOf(*play->object());
    // A click beside the button does nothing.
    click(r.x - 40.0f, r.y - 40.0f);
    seconds(0.2);
    EXPECT_EQ(sceneName(), "Mainmenu");
    click(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
    EXPECT_TRUE(stepUntil([&] { return sceneName() == "Vehicale Selection"; }, 1.0)) << sceneName();
}

TEST_F(Window, ExitButtonEndsTheGame) {
    open("Mainmenu");
    Button* exit = buttonBoundTo("Mainmenu", "barbaadi");
    ASSERT_NE(exit, nullptr);
    ASSERT_TRUE(stepUntil([&] { return exit->object()->activeInHierarchy(); }, 5.0));
    UiRect r = rectOf(*exit->object());
    click(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
    bool ended = false;
    for (int i = 0; i < 5 && !ended; ++i) ended = !app->step();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(process().quitRequested);
}

TEST_F(Window, VolumeSliderFollowsADrag) {
    open("Mainmenu");
    SceneObject* so = engine().scene()->find("Canvas/Menu/Volume/Slider");
    ASSERT_NE(so, nullptr);
    Slider* slider = so->get<Slider>();
    ASSERT_NE(slider, nullptr);
    ASSERT_TRUE(stepUntil([&] { return so->activeInHierarchy(); }, 5.0));
    UiRect r = rectOf(*so);
    float knob = r.h * 0.5f;
    float x = r.x + knob + 0.25f * (r.w - 2 * knob);
    SDL_Event d{};
    d.type = SDL_MOUSEBUTTONDOWN;
    d.button.button = SDL_BUTTON_LEFT;
    d.button.x = static_cast<int>(r.x + r.w - 2);
    d.button.y = static_cast<int>(r.y + r.h * 0.5f);
    SDL_PushEvent(&d);
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.x = static_cast<int>(x + 0.5f);
    m.motion.y = d.button.y;
    SDL_PushEvent(&m);
    SDL_Event u = d;
    u.type = SDL_MOUSEBUTTONUP;
    u.button.x = m.motion.x;
    SDL_PushEvent(&u);
    seconds(0.1);
    EXPECT_NEAR(slider->value(), 0.25f, 0.02f);
    EXPECT_NEAR(masterVolume(), slider->value(), 1e-6f);
}

TEST_F(Window, ShowroomShowsTheVehicleAndItsPriceAfterLoading) {
    open("Vehicale Selection");
    seconds(3.5);
    capture(data.path() / "showroom.png");
    Picture pic(data.path() / "showroom.png");
    Button* select = buttonBoundTo("VehicleSelection", "SelectVehicle");
    ASSERT_NE(select, nullptr);
    ASSERT_TRUE(select->object()->activeInHierarchy());  // the first vehicle is owned
    UiRect r = rectOf(*select->object());
    Rgb face = pic.at(static_cast<int>(r.x + r.w * 0.08f), static_cast<int>(r.y + r.h * 0.7f));
    EXPECT_LE(colourDistance(face, toRgb(select->colorRgba)), 14);
    // The vehicle stands in the middle of the screen: edges and colours, not a flat fill.
    EXPECT_GT(pic.contrast({540, 220, 200, 200}), 25.0);
    // "Owned" is written in the price label.
    SceneObject* price = nullptr;
    engine().scene()->forEachObject([&](SceneObject& o) {
        if (auto* t = o.get<TextLabel>(); t && t->text == "Owned" && o.activeInHierarchy())
            price = &o;
    });
    ASSERT_NE(price, nullptr);
    EXPECT_GT(pic.contrast(rectOf(*price)), 15.0);
}

TEST_F(Window, GameplaySkyFollowsThePresetButtons) {
    open("Gameplay");
    Scene* s = engine().scene();
    ASSERT_NE(s, nullptr);
    Button* evening = buttonBoundTo("Gameplay1", "Evening");
    ASSERT_NE(evening, nullptr);
    // The level manager's loading panel covers everything for its first seconds.
    Component* manager = nullptr;
    s->forEachObject([&](SceneObject& o) {
        for (auto& c : o.components())
            if (c->info().name == "Gameplay1") manager = c.get();
    });
    ASSERT_NE(manager, nullptr);
    const FieldInfo* f = manager->info().field("start_Loading");
    ASSERT_TRUE(f && f->kind == FieldKind::Object);
    SceneObject* loading = *static_cast<SceneObject**>(f->address(*manager));
    ASSERT_NE(loading, nullptr);
    ASSERT_TRUE(stepUntil([&] { return loading->activeSelf(); }, 1.0));
    ASSERT_TRUE(stepUntil([&] { return !loading->activeSelf(); }, 8.0));
    seconds(0.2);
    ASSERT_TRUE(evening->object()->activeInHierarchy());
    capture(data.path() / "sunny.png");
    const Material* sunny = s->sky;
    ASSERT_NE(sunny, nullptr);
    UiRect r = rectOf(*evening->object());
    click(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
    seconds(0.2);
    ASSERT_NE(s->sky, sunny);
    capture(data.path() / "evening.png");
    Picture a(data.path() / "sunny.png"), b(data.path() / "evening.png");
    // Not the loading panel: the middle of the screen shows the level.
    EXPECT_GT(a.contrast({0, 0, 1280, 720}), 20.0);
    // A patch of sky near the top: each picture's colour lies between its preset's
    // zenith and horizon colours (or the paler haze just above the horizon).
    auto within = [](Rgb c, const Material& m) {
        Rgb h = toRgb(m.horizon), z = toRgb(m.zenith), haze = toRgb(m.horizon * 0.75f + 0.25f);
        auto in = [](int v, int p, int q, int r) {
            return v >= std::min({p, q, r}) - 16 && v <= std::max({p, q, r}) + 16;
        };
        return in(c.r, h.r, z.r, haze.r) && in(c.g, h.g, z.g, haze.g) && in(c.b, h.b, z.b, haze.b);
    };
    Rgb before = a.at(900, 75), after = b.at(900, 75);
    EXPECT_TRUE(within(before, *sunny)) << before.r << "," << before.g << "," << before.b;
    EXPECT_TRUE(within(after, *s->sky)) << after.r << "," << after.g << "," << after.b;
    EXPECT_GT(colourDistance(before, after), 40);
}

TEST_F(Window, InterstitialCoversTheGameUntilItsCloseButton) {
    open("Mainmenu");
    Button* play = buttonBoundTo("Mainmenu", "play");
    ASSERT_TRUE(stepUntil([&] { return play->object()->activeInHierarchy(); }, 5.0));
    AdService::instance().setPacing(0.0, 0.0);  // an advert at once, not after 3 minutes
    AdService::instance().showInterstitial();
    int w = 0, h = 0;
    app->drawableSize(w, h);
    UiRect pr = rectOf(*play->object());
    // While it shows, a click on the play button under it does not reach the game.
    click(pr.x + pr.w * 0.5f, pr.y + pr.h * 0.5f);
    seconds(0.2);
    EXPECT_EQ(sceneName(), "Mainmenu");
    EXPECT_TRUE(AdService::instance().interstitialShowing());
    UiRect close = UiView::adRects(w, h).interstitialClose;
    click(close.x + close.w * 0.5f, close.y + close.h * 0.5f);
    seconds(0.1);
    EXPECT_FALSE(AdService::instance().interstitialShowing());
    click(pr.x + pr.w * 0.5f, pr.y + pr.h * 0.5f);
    EXPECT_TRUE(stepUntil([&] { return sceneName() == "Vehicale Selection"; }, 1.0));
}

// Behind a full-screen advert the game stands still: the first level's opening cut-in
// must not play out unseen. Ten seconds of wall time pass between the two pictures.
TEST_F(Window, GameClockStandsStillBehindAFullScreenAdvert) {
    open("Gameplay");
    seconds(3.5);  // past the loading panel, into the cut-in
    auto& ads = AdService::instance();
    ads.setPacing(0.0, 0.0);
    app->setAdvertTimeout(60.0);
    ads.showInterstitial();
    ASSERT_TRUE(ads.interstitialShowing());
    capture(data.path() / "before.png");
    const double gameAt = engine().clock.gameTime, realAt = engine().clock.realTime;
    const Uint64 t0 = SDL_GetPerformanceCounter();
    auto wall = [&] {
        return static_cast<double>(SDL_GetPerformanceCounter() - t0) /
               static_cast<double>(SDL_GetPerformanceFrequency());
    };
    int drawn = 0;
    while (wall() < 10.0) {
        ASSERT_TRUE(app->step());
        ++drawn;
    }
    capture(data.path() / "after.png");
    EXPECT_GT(drawn, 10);  // the window went on drawing
    EXPECT_TRUE(ads.interstitialShowing());
    EXPECT_EQ(engine().clock.gameTime, gameAt);
    EXPECT_EQ(engine().clock.realTime, realAt);
    Picture a(data.path() / "before.png"), b(data.path() / "after.png");
    int w = 0, h = 0;
    app->drawableSize(w, h);
    UiRect card = UiView::adRects(w, h).interstitialCard;
    EXPECT_GT(a.contrast(card), 20.0);  // the advert is on screen in both
    int differ = 0;
    for (int y = 0; y < a.height(); y += 8)
        for (int x = 0; x < a.width(); x += 8)
            if (colourDistance(a.at(x, y), b.at(x, y)) > 8) ++differ;
    EXPECT_EQ(differ, 0);

    // Escape closes it, and the game runs on.
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_ESCAPE;
    k.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&k);
    seconds(0.5);
    EXPECT_FALSE(ads.interstitialShowing());
    EXPECT_GT(engine().clock.gameTime, gameAt + 0.4);

    // On its own, it closes after its time on the wall clock.
    app->setAdvertTimeout(0.3);
    ads.showInterstitial();
    const Uint64 t1 = SDL_GetPerformanceCounter();
    ASSERT_TRUE(stepUntil([&] { return !ads.interstitialShowing(); }, 1000.0));
    const double took = static_cast<double>(SDL_GetPerformanceCounter() - t1) /
                        static_cast<double>(SDL_GetPerformanceFrequency());
    EXPECT_GE(took, 0.3);
    EXPECT_LT(took, 5.0);
}

// The driving controls chosen in the main menu show as chosen there and are kept in
// settings.ini; the next launch starts with them.
TEST_F(Window, ChosenControlSchemeShowsAndIsKeptForTheNextLaunch) {
    const auto file = data.path() / "settings.ini";
    WindowOptions o;
    o.dataDir = data.path();
    o.frameDt = kDt;
    o.vsync = false;
    o.startScene = "Mainmenu";
    o.settingsFile = file;
    o.width = 1280;
    o.height = 720;
    ASSERT_TRUE(writeSettingsFile(file, o));
    app = std::make_unique<WindowApp>(o);
    app->open();
    Button* wheel = nullptr;
    ASSERT_TRUE(stepUntil(
        [&] {
            engine().scene()->forEachObject([&](SceneObject& obj) {
                if (auto* b = obj.get<Button>())
                    for (auto& bind : b->onClick)
                        if (bind.op == "SetMobileController" && std::get_if<int>(&bind.arg) &&
                            std::get<int>(bind.arg) == 2)
                            wheel = b;
            });
            return wheel && wheel->object()->activeInHierarchy();
        },
        5.0));
    SceneObject* mark = wheel->object()->find("Selected");
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->activeSelf());
    UiRect r = rectOf(*wheel->object());
    click(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
    seconds(0.2);
    EXPECT_EQ(controlScheme(), ControlScheme::SteeringWheel);
    EXPECT_TRUE(mark->activeSelf());
    WindowOptions back;
    readSettingsFile(file, back);
    EXPECT_EQ(back.controlScheme, 2);

    // The next launch reads the file as fieldwork-window does.
    app.reset();
    resetProcess();
    WindowOptions next = o;
    next.controlScheme = 0;
    readSettingsFile(file, next);
    app = std::make_unique<WindowApp>(next);
    app->open();
    EXPECT_EQ(controlScheme(), ControlScheme::SteeringWheel);
}

// A damaged save file set aside at start-up is told on screen, not only on stderr.
TEST_F(Window, StartUpWarningsShowOnScreen) {
    {
        std::ofstream junk(data.path() / "saves.db", std::ios::binary);
        junk << std::string(8192, 'x');
    }
    open("Mainmenu");
    seconds(0.2);
    const auto shown = notices().showing();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("damaged"), std::string::npos) << shown[0];
}

TEST_F(Window, AdvertsOffDeclinesEveryAdvert) {
    WindowOptions o;
    o.dataDir = data.path();
    o.frameDt = kDt;
    o.adverts = false;
    o.startScene = "Mainmenu";
    app = std::make_unique<WindowApp>(o);
    app->open();
    seconds(3.5);
    AdService::instance().showInterstitial();
    EXPECT_FALSE(AdService::instance().topShown());
    EXPECT_FALSE(AdService::instance().interstitialShowing());
    EXPECT_EQ(AdService::instance().interstitialsRequested(), 1);
}

}  // namespace
}  // namespace fw::drivers::test
