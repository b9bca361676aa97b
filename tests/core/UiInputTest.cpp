// SPDX-License-Identifier: GPL-3.0-or-later
// What a press or a key lands on: the topmost widget, modal panels over everything and
// taking every press and key that misses what they hold, hidden widgets never.
#include <gtest/gtest.h>

#include "CoreTestScripts.hpp"
#include "platform/core/GameSettings.hpp"
#include "platform/core/Process.hpp"
#include "platform/ui/Widgets.hpp"
#include "services/AdService.hpp"
#include "services/UiInput.hpp"
#include "support/GameFixture.hpp"

namespace fw::test {
namespace {

std::unique_ptr<SceneObject> widget(const std::string& name, glm::vec2 aMin, glm::vec2 aMax) {
    auto o = std::make_unique<SceneObject>(name);
    auto& rt = o->add<RectTransform>();
    rt.anchorMin = aMin;
    rt.anchorMax = aMax;
    rt.offsetMin = rt.offsetMax = glm::vec2(0.0f);
    return o;
}

// A screen-filling button on a canvas drawn on top (order 10), and on a canvas drawn
// below it (order 0) a modal panel whose box holds one button in the middle.
class UiInputTest : public GameFixture {
  protected:
    SceneObject *under = nullptr, *modal = nullptr, *inside = nullptr;
    void SetUp() override {
        GameFixture::SetUp();
        journal().clear();
        auto s = std::make_unique<Scene>();
        auto top = std::make_unique<SceneObject>("Top");
        top->add<Canvas>().order = 10;
        auto u = widget("Under", {0, 0}, {1, 1});
        u->add<Recorder>().label = "under";
        bind(*u, {"Escape", "P"});
        under = &top->addChild(std::move(u));

        auto low = std::make_unique<SceneObject>("Low");
        low->add<Canvas>().order = 0;
        auto m = widget("Modal", {0.25f, 0.25f}, {0.75f, 0.75f});
        m->add<Panel>().modal = true;
        auto in = widget("Inside", {0.4f, 0.4f}, {0.6f, 0.6f});
        in->add<Recorder>().label = "inside";
        bind(*in, {"Enter"});
        inside = &m->addChild(std::move(in));
        modal = &low->addChild(std::move(m));
        s->addRoot(std::move(low));
        s->addRoot(std::move(top));
        engine().setScene(std::move(s));
    }
    static void bind(SceneObject& o, std::vector<std::string> keys) {
        auto& b = o.add<Button>();
        b.onClick.push_back(Binding{o.get<Recorder>(), "ping", {}});
        b.keys = std::move(keys);
    }
    bool click(float x, float y) {
        PointerRouter r;
        return r.click(engine().scene(), x, y, 1280, 720);
    }
};

TEST_F(UiInputTest, AModalPanelLiesOnTopAndTakesEveryPress) {
    const struct {
        const char* what;
        bool modalShown;
        float x, y;
        const char* pinged;    // "" none
        bool keyHelp = false;  // the F1 help shows over it all
    } cases[] = {
        {"its own button", true, 640, 360, "inside:ping"},
        {"its box beside the button", true, 400, 300, ""},
        {"beside its box", true, 50, 50, ""},
        {"hidden: the button beneath", false, 640, 360, "under:ping"},
        {"hidden: anywhere", false, 50, 50, "under:ping"},
        {"the key help over its button", true, 640, 360, "", true},
        {"the key help over the button beneath", false, 640, 360, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        modal->setActive(c.modalShown);
        setKeyHelpShown(c.keyHelp);
        EXPECT_EQ(screenHeld(engine().scene()), c.modalShown || c.keyHelp);
        journal().clear();
        EXPECT_TRUE(click(c.x, c.y));
        std::vector<std::string> want;
        if (*c.pinged) want.push_back(c.pinged);
        EXPECT_EQ(journal(), want);
    }
    setKeyHelpShown(false);
}

// The key help names the keys and buttons bound now, not the ones a new game starts with.
TEST_F(UiInputTest, TheKeyHelpShowsTheBindingsOfNow) {
    auto shows = [](const std::string& text) {
        for (const std::string& l : keyHelpLines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(shows("Space: brake"));
    EXPECT_TRUE(shows("Up: drive, Left and Right: steer"));
    const struct {
        Action action;
        const char* key;  // bound to the action (else a pad button)
        const char* pad;
        const char* shown;
        const char* gone;
    } cases[] = {
        {Action::Brake, "B", nullptr, "B: brake", "Space: brake"},
        {Action::SteerLeft, "J", nullptr, "J and Right: steer", "Left and Right"},
        {Action::Pause, "K", nullptr, "K or Esc: pause", "P or Esc"},
        {Action::Help, "H", nullptr, "H: show or hide this help", "F1: show"},
        {Action::Ok, "", nullptr, "(none): OK", "Enter: OK"},
        {Action::Brake, nullptr, "leftshoulder", "left shoulder brakes", "A brakes"},
        {Action::Back, nullptr, "y", "Y goes back", "B goes back"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        gameSettings() = GameSettings{};
        auto& slot = c.key ? gameSettings().keys : gameSettings().pads;
        slot[static_cast<std::size_t>(c.action)] = c.key ? c.key : c.pad;
        EXPECT_TRUE(shows(c.shown));
        EXPECT_FALSE(shows(c.gone));
    }
}

TEST_F(UiInputTest, KeysReachOnlyWhatIsShownAndUncovered) {
    const struct {
        const char* what;
        bool modalShown, insideShown;
        const char* key;
        const char* pinged;
    } cases[] = {
        {"covered by the modal panel", true, true, "Escape", ""},
        {"the modal panel's own key", true, true, "Enter", "inside:ping"},
        {"a hidden button", true, false, "Enter", ""},
        {"modal gone: the button beneath", false, true, "P", "under:ping"},
        {"a key nobody lists", false, true, "Tab", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        modal->setActive(c.modalShown);
        inside->setActive(c.insideShown);
        journal().clear();
        EXPECT_EQ(pressKey(engine().scene(), c.key), *c.pinged != 0);
        std::vector<std::string> want;
        if (*c.pinged) want.push_back(c.pinged);
        EXPECT_EQ(journal(), want);
    }
}

// A key is blocked where a click is: a panel over a button (a loading panel) takes both.
TEST_F(UiInputTest, APanelOverAButtonTakesItsKeyAsItTakesItsClick) {
    modal->setActive(false);
    auto cover = std::make_unique<SceneObject>("Cover");
    cover->add<Canvas>().order = 20;
    auto p = widget("Loading", {0, 0}, {1, 1});
    p->add<Panel>().colorRgba = {0, 0, 0, 1};
    SceneObject* loading = &cover->addChild(std::move(p));
    engine().scene()->addRoot(std::move(cover));
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "covered" : "uncovered");
        loading->setActive(shown);
        journal().clear();
        click(640, 360);
        const bool keyTook = pressKey(engine().scene(), "Escape");
        EXPECT_EQ(keyTook, !shown);
        const std::vector<std::string> want =
            shown ? std::vector<std::string>{}
                  : std::vector<std::string>{"under:ping", "under:ping"};
        EXPECT_EQ(journal(), want);
    }
}

// A key that went down before the player could see a button is not for that button.
TEST_F(UiInputTest, AButtonTakesOnlyAKeyPressedAfterItCameOnScreen) {
    modal->setActive(false);
    engine().frame(1.0 / 60.0);
    engine().frame(1.0 / 60.0);
    modal->setActive(true);  // the modal panel comes up in this frame
    const std::uint64_t now = engine().clock.frameCount;
    journal().clear();
    EXPECT_FALSE(pressKey(engine().scene(), "Enter", now - 1)) << "pressed before it showed";
    EXPECT_TRUE(journal().empty());
    EXPECT_TRUE(pressKey(engine().scene(), "Enter", now));
    EXPECT_TRUE(pressKey(engine().scene(), "Enter")) << "a key pressed now";
    EXPECT_EQ(journal(), (std::vector<std::string>{"inside:ping", "inside:ping"}));
}

// While there is a vehicle to drive, a key that drives only drives; in a menu the same key
// presses the button that lists it.
TEST_F(UiInputTest, ADrivingKeyPressesNoButtonWhileThereIsAVehicleToDrive) {
    modal->setActive(true);
    inside->get<Button>()->keys = {"Enter", "Space", "S", "W", "P"};
    auto car = std::make_unique<SceneObject>("Car");
    car->tag = "Player";
    SceneObject* vehicle = &engine().scene()->addRoot(std::move(car));
    const struct {
        const char* key;
        bool drives;
    } keys[] = {{"Space", true}, {"S", true}, {"W", true}, {"Enter", false}, {"P", false}};
    for (const bool driving : {false, true}) {
        vehicle->setActive(driving);
        engine().frame(1.0 / 60.0);
        for (const auto& k : keys) {
            SCOPED_TRACE(std::string(k.key) + (driving ? " in a level" : " in a menu"));
            EXPECT_EQ(isDrivingKey(k.key == std::string("Enter") ? "Return" : k.key), k.drives);
            journal().clear();
            pressKey(engine().scene(), k.key);
            EXPECT_EQ(journal().size(), driving && k.drives ? 0u : 1u);
        }
    }
    // A driving key bound to something else no longer drives.
    gameSettings().keys[static_cast<std::size_t>(Action::Pause)] = "W";
    EXPECT_FALSE(isDrivingKey("W"));
    journal().clear();
    pressKey(engine().scene(), "W");
    EXPECT_EQ(journal(), std::vector<std::string>{"inside:ping"});
}

TEST_F(UiInputTest, AFullScreenAdvertTakesPressesAndEscapeClosesIt) {
    modal->setActive(false);
    auto& ads = AdService::instance();
    ads.setHoldsInterstitials(true);
    ads.setPacing(0, 0);
    ads.showInterstitial();
    ASSERT_TRUE(ads.interstitialShowing());
    journal().clear();
    click(50, 50);
    EXPECT_TRUE(pressKey(engine().scene(), "Escape"));  // closes the advert, presses nothing
    EXPECT_TRUE(journal().empty());
    EXPECT_FALSE(ads.interstitialShowing());
    pressKey(engine().scene(), "Escape");
    EXPECT_EQ(journal(), std::vector<std::string>{"under:ping"});
}

// The main menu's PLAY hovered, clicked, and the pointer moved on: the click loads the
// showroom and frees the button the router was holding.
TEST_F(UiInputTest, TheRouterLetsGoOfWidgetsAClickFreedByLoadingAScene) {
    PointerRouter r;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        loadScene("Mainmenu");
        waitSeconds(3);  // past the menu's opening
        SceneObject* play = nullptr;
        engine().scene()->forEachObject([&](SceneObject& o) {
            if (!play && o.name == "Play" && o.get<Button>()) play = &o;  // not the music's
        });
        ASSERT_TRUE(play);
        const UiRect rect = layoutRect(*play, 1280, 720);
        const float x = rect.x + rect.w * 0.5f, y = rect.y + rect.h * 0.5f;
        r.moved(engine().scene(), x, y, 1280, 720);
        ASSERT_EQ(r.hovered(), play->get<Button>());
        EXPECT_TRUE(r.click(engine().scene(), x, y, 1280, 720));
        frames(2);
        ASSERT_EQ(engine().scene()->name, "Vehicale Selection");
        EXPECT_EQ(r.hovered(), nullptr);
        r.moved(engine().scene(), x + 5, y + 5, 1280, 720);
        r.moved(engine().scene(), x, y, 1280, 720);
    }
}

// Whatever the router or the key focus held when the scene went, nothing in the next scene
// is taken for it: a press begun on the old scene clicks nothing on the new one.
TEST_F(UiInputTest, NothingHeldFromTheLastSceneActsOnTheNext) {
    auto fullScreen = [](auto addWidget) {
        auto s = std::make_unique<Scene>();
        auto canvas = std::make_unique<SceneObject>("Canvas");
        canvas->add<Canvas>();
        auto w = widget("Widget", {0, 0}, {1, 1});
        w->add<Recorder>().label = "next";
        addWidget(*w);
        canvas->addChild(std::move(w));
        s->addRoot(std::move(canvas));
        return s;
    };
    auto button = [](SceneObject& o) { bind(o, {}); };
    auto slider = [](SceneObject& o) { o.add<Slider>(); };
    const struct {
        const char* what;
        bool sliderBefore;
        bool press, moveAfter, releaseAfter;
    } cases[] = {
        {"hovered, then moved", false, false, true, false},
        {"pressed, then released", false, true, false, true},
        {"pressed, then moved and released", false, true, true, true},
        {"a slider dragged, then moved and released", true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PointerRouter r;
        if (c.sliderBefore)
            engine().setScene(fullScreen(slider));
        else
            engine().setScene(fullScreen(button));
        r.moved(engine().scene(), 100, 100, 1280, 720);
        if (c.press) r.down(engine().scene(), 100, 100, 1280, 720);
        engine().setScene(fullScreen(button));
        journal().clear();
        EXPECT_EQ(r.hovered(), nullptr);
        EXPECT_EQ(r.pressed(), nullptr);
        if (c.moveAfter) r.moved(engine().scene(), 110, 110, 1280, 720);
        if (c.releaseAfter) {
            EXPECT_FALSE(r.up(engine().scene(), 110, 110, 1280, 720));
        }
        EXPECT_TRUE(journal().empty());
    }

    // The key focus in a modal panel: gone with its scene, never drawn on the next one.
    engine().setScene(fullScreen([](SceneObject& o) {
        o.add<Panel>().modal = true;
        auto in = widget("In", {0.4f, 0.4f}, {0.6f, 0.6f});
        in->add<Recorder>().label = "in";
        bind(*in, {});
        o.addChild(std::move(in));
    }));
    EXPECT_TRUE(pressKey(engine().scene(), "Down"));
    ASSERT_NE(focusedWidget(), nullptr);
    engine().setScene(fullScreen(button));
    EXPECT_EQ(focusedWidget(), nullptr);
}

// The canvases are found once and kept while the scene keeps its shape: every change that
// adds, removes or switches a canvas shows in the very next look.
TEST_F(UiInputTest, TheInterfaceFollowsCanvasesAddedRemovedAndSwitched) {
    Scene* scene = engine().scene();
    auto names = [&] {
        std::vector<std::string> n;
        for (const UiWidget& w : collectWidgets(scene, 1280, 720)) n.push_back(w.obj->name);
        return n;
    };
    using Names = std::vector<std::string>;
    SceneObject* low = scene->find("Low");
    SceneObject* top = scene->find("Top");
    ASSERT_TRUE(low && top);
    EXPECT_EQ(names(), (Names{"Low", "Top", "Under", "Modal", "Inside"}));

    top->setActive(false);
    EXPECT_EQ(names(), (Names{"Low", "Modal", "Inside"}));
    top->setActive(true);
    low->get<Canvas>()->setEnabled(false);
    EXPECT_EQ(names(), (Names{"Top", "Under"}));
    low->get<Canvas>()->setEnabled(true);
    low->get<Canvas>()->order = 20;
    EXPECT_EQ(names(), (Names{"Top", "Under", "Low", "Modal", "Inside"}));

    // A canvas put on an object later draws in its order from then on; modal panels still
    // come last.
    SceneObject& late = scene->addRoot(std::make_unique<SceneObject>("Late"));
    EXPECT_EQ(names(), (Names{"Top", "Under", "Low", "Modal", "Inside"}));
    late.add<Canvas>().order = 5;
    EXPECT_EQ(names(), (Names{"Late", "Top", "Under", "Low", "Modal", "Inside"}));
    auto nested = std::make_unique<SceneObject>("Nested");
    nested->add<Canvas>().order = 30;
    late.addChild(std::move(nested));
    EXPECT_EQ(names(), (Names{"Late", "Top", "Under", "Low", "Nested", "Modal", "Inside"}));

    destroy(&late);
    EXPECT_EQ(names(), (Names{"Top", "Under", "Low", "Modal", "Inside"}));

    // Another scene: its own canvases, none of the last one's.
    auto other = std::make_unique<Scene>();
    other->addRoot(std::make_unique<SceneObject>("Other")).add<Canvas>();
    engine().setScene(std::move(other));
    scene = engine().scene();
    EXPECT_EQ(names(), (Names{"Other"}));
}

}  // namespace
}  // namespace fw::test
