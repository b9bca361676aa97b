// SPDX-License-Identifier: GPL-3.0-or-later
// The scenario runner in-process, against a small scene built in code with a probe
// script, so that every step and check can be watched from both sides.
#include <gtest/gtest.h>

#include <sstream>

#include "app/Registry.hpp"
#include "app/ScenarioRunner.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Components.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Process.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/store/SavedPrefs.hpp"
#include "platform/ui/Widgets.hpp"

namespace fw {
namespace {

// Feeds short scenario texts to runScenarioText inside the test process and checks the returned
// status, the printed report and the effects on a live scene. SetUp builds that scene by hand
// around one Probe, whose fields and operations the scripts reach through the names in its
// classInfo. Steps such as press, slide and enter arrive at the Probe through widget bindings and
// trigger callbacks, and leave traces in its fields that scripts and C++ checks can both read.
// Static fields outlive a scene, so SetUp puts them back each time.
class Probe : public Behaviour {
    FW_COMPONENT(Probe)
  public:
    // The pointers from here to Items are borrowed: the scene owns the objects, and SetUp fills
    // these in while building the tree.
    SceneObject* Panel = nullptr;
    SceneObject* Victim = nullptr;
    TextLabel* Label = nullptr;
    Slider* Volume = nullptr;
    std::vector<SceneObject*> Items;
    std::vector<int> Numbers{3, 5, 8};
    ObjectTemplate Coin;
    int Count = 0;
    float Ratio = 0.25f;
    // Starts at -1, so a 0 read by a script must have been written by update().
    float LastMouse = -1.0f;
    int Triggers = 0;
    std::string LastTag;
    static int Level;
    // Set by start() and not cleared when the object goes, which gives the test of stale
    // references a pointer into an unloaded scene.
    static Probe* Current;

    void start() override { Current = this; }
    void update() override { LastMouse = engine().input.axis("Mouse X"); }
    // Copies the tag of the other object, so that LastTag can still be read once that object is
    // gone.
    void onTriggerEnter(Collider& other) override {
        ++Triggers;
        LastTag = other.obj().tag;
    }
    void Bump() { ++Count; }
    void Add(int n) { Count += n; }
    // Leaves two traces, the label's text and a log line, so one call serves both expect text and
    // expect log.
    void Say(std::string s) {
        Label->text = s;
        debugLog("said " + s);
    }
    // Bound to the slider in SetUp, so Ratio follows only when the slide step really fires the
    // slider's change event.
    void VolumeChanged() { Ratio = Volume->value(); }
    void SpawnCoin() { instantiate(Coin); }
    void Kill() { destroy(Victim); }
    void ReadMemory() { Count = systemMemoryMB(); }
    void Leave(std::string scene) { loadScene(scene); }
    // Gives up control at the wait and sets Count one second of game time later. A script that
    // waits 0.5 still sees 0; another 0.6 brings the total to 1.1 seconds, and it sees 100.
    Sequence Later() {
        co_await wait(1.0);
        Count = 100;
    }
};
int Probe::Level = 0;
Probe* Probe::Current = nullptr;

// The quoted names are what scripts write after "Probe." or "Probe::". A member that is not listed
// here cannot be reached by a script. The static local is built on the first call, and later calls
// return the same object.
const ClassInfo& Probe::classInfo() {
    static const ClassInfo info = ClassBuilder<Probe>("Probe")
                                      .field("Panel", &Probe::Panel)
                                      .field("Victim", &Probe::Victim)
                                      .field("Label", &Probe::Label)
                                      .field("Volume", &Probe::Volume)
                                      .field("Items", &Probe::Items)
                                      .field("Numbers", &Probe::Numbers)
                                      .field("Coin", &Probe::Coin)
                                      .field("Count", &Probe::Count)
                                      .field("Ratio", &Probe::Ratio)
                                      .field("LastMouse", &Probe::LastMouse)
                                      .field("Triggers", &Probe::Triggers)
                                      .field("LastTag", &Probe::LastTag)
                                      .op("Bump", &Probe::Bump)
                                      .op("Add", &Probe::Add)
                                      .op("Say", &Probe::Say)
                                      .op("VolumeChanged", &Probe::VolumeChanged)
                                      .op("SpawnCoin", &Probe::SpawnCoin)
                                      .op("Kill", &Probe::Kill)
                                      .op("ReadMemory", &Probe::ReadMemory)
                                      .op("Leave", &Probe::Leave)
                                      .op("Later", &Probe::Later)
                                      .staticField("Level", &Probe::Level)
                                      .staticField("Current", &Probe::Current)
                                      .build();
    return info;
}

struct Outcome {
    int status;
    std::string output;
};

class ScenarioRunnerTest : public ::testing::Test {
  protected:
    // Runs before each test, and is also called by hand between the cases of a table, so it must
    // build everything anew and rely on nothing from an earlier call.
    void SetUp() override {
        registerEverything();
        ClassRegistry::instance().add(Probe::classInfo());
        resetProcess();
        // A case that sets Level to 4 would otherwise pass that value on to the next one.
        Probe::Level = 0;
        Probe::Current = nullptr;
        // Keeps the values that scripts save in memory, away from any store on disk.
        SavedPrefs::instance().openInMemory();

        auto scene = std::make_unique<Scene>();
        scene->name = "Probe scene";
        auto coin = std::make_unique<SceneObject>("Coin");
        coin->tag = "Coin";
        coin->add<Collider>().isTrigger = true;
        // The raw pointer is taken before the move. Moving a unique_ptr hands over ownership but
        // leaves the object at its address, so the pointer stays valid; the same holds for panel,
        // hidden and victim below.
        coinTemplate = coin.get();
        // The coin is registered as a template and not added as a root, so coins enter the scene
        // only when a script or SpawnCoin creates them.
        scene->templates["Coin"] = std::move(coin);

        auto manager = std::make_unique<SceneObject>("Manager");
        probe = &manager->add<Probe>();
        // Lets the enter step find a collider on the Probe's object. Together with the camera's
        // collider it also makes the bare name Collider ambiguous, which one of the error cases
        // needs.
        manager->add<Collider>().isTrigger = true;
        auto canvas = std::make_unique<SceneObject>("Canvas");
        auto panel = std::make_unique<SceneObject>("Panel");
        probe->Label = &panel->add<TextLabel>();
        probe->Label->text = "Hello";
        panel->add<Button>().onClick.push_back(Binding{probe, "Bump", {}});
        auto hidden = std::make_unique<SceneObject>("Hidden");
        hidden->add<Button>().onClick.push_back(Binding{probe, "Bump", {}});
        hidden->add<Image>();
        // An inactive object with the scene's only Image and a bound button. Pressing it must not
        // raise Count, and selecting Image by class must report that the one instance is inactive.
        hidden->setActive(false);
        auto volume = std::make_unique<SceneObject>("Volume");
        probe->Volume = &volume->add<Slider>();
        probe->Volume->onValueChanged.push_back(Binding{probe, "VolumeChanged", {}});
        auto victim = std::make_unique<SceneObject>("Victim");
        probe->Victim = victim.get();
        probe->Panel = panel.get();
        probe->Items = {panel.get(), hidden.get()};
        probe->Coin = ObjectTemplate{coinTemplate};
        canvas->addChild(std::move(panel));
        canvas->addChild(std::move(hidden));
        canvas->addChild(std::move(volume));
        canvas->addChild(std::move(victim));

        auto camera = std::make_unique<SceneObject>("Camera");
        camera->add<Camera>().farClip = 90.0f;
        camera->add<Collider>();
        // Away from the origin, where the Probe's object stays, so that expect at has two
        // different positions to report.
        camera->setLocalPosition({0, 2, -10});

        scene->addRoot(std::move(manager));
        scene->addRoot(std::move(canvas));
        scene->addRoot(std::move(camera));
        // Ownership passes to the engine. The probe and coinTemplate members remain borrowed
        // pointers and are good only while this scene is loaded.
        engine().setScene(std::move(scene));
        engine().frame(1.0 / 60.0);  // start-up steps
    }
    void TearDown() override { resetProcess(); }

    static Outcome run(const std::string& text) {
        std::istringstream in(text);
        std::ostringstream out;
        ScenarioOptions o;
        // The scene set up above is to be used as it stands, so the runner is told not to boot.
        // The name "t.scn" serves only as the prefix of messages, since the text comes from a
        // string.
        o.boot = false;
        int status = runScenarioText(in, "t.scn", out, o);
        return {status, out.str()};
    }

    Probe* probe = nullptr;
    SceneObject* coinTemplate = nullptr;
};

// Each snippet runs against a fresh scene; its output must hold every fragment.
TEST_F(ScenarioRunnerTest, StepsAndChecks) {
    struct Case {
        const char* script;
        int status;
        std::vector<std::string> fragments;
    };
    // The numbers can be followed by hand: Numbers[1] + 3 is 5 + 3 = 8, which equals Numbers[2],
    // and Level 4 + 1 gives 5. Pressing the panel and then the hidden button leaves Count at 1. An
    // integer preference read as a float counts as a failed check, not as a line that cannot run.
    const Case cases[] = {
        {"expect text Probe.Label \"Hello\"\nexpect text Probe.Panel \"Hello\"\n",
         0,
         {"2 passed, 0 failed"}},
        // A failed expect names its line, what it expected and what it found; the run goes on.
        {"expect text Probe.Label \"Bye\"\n\nexpect value Probe.Ratio 0.5\nexpect value "
         "Probe.Count 0\n",
         1,
         {"t.scn:1: expect text Probe.Label \"Bye\": expected \"Bye\", found \"Hello\"\n",
          "t.scn:3: expect value Probe.Ratio 0.5: expected 0.5, found 0.25\n",
          "1 passed, 2 failed\n"}},
        {"press Probe.Panel\npress Probe.Items[1]\nexpect value Probe.Count 1\n", 0, {"1 passed"}},
        {"call Probe.Add 4\ncall Probe.Bump\nexpect value Probe.Count 5\n", 0, {"1 passed"}},
        {"call Probe.Say \"hi there\"\nexpect text Probe.Label \"hi there\"\nexpect log \"said hi "
         "there\"\n"
         "expect log \"said nothing\"\n",
         1,
         {"t.scn:4: expect log \"said nothing\": expected a line \"said nothing\", found 1 line, "
          "the last "
          "\"said hi there\"",
          "2 passed, 1 failed"}},
        // A returned sequence runs on its script, in game time.
        {"call Probe.Later\nwait 0.5\nexpect value Probe.Count 0\nwait 0.6\nexpect value "
         "Probe.Count 100\n",
         0,
         {"2 passed"}},
        {"slide Probe.Volume 0.75\nexpect slider Probe.Volume 0.75\nexpect value Probe.Ratio "
         "0.75\n",
         0,
         {"2 passed"}},
        {"set static Probe::Level 4\nexpect value Probe::Level 4\nlet n Probe::Level + 1\nexpect "
         "value $n 5\n",
         0,
         {"2 passed"}},
        {"expect value Probe.Numbers.size 3\nlet n Probe.Numbers[1] + 3\nexpect value "
         "Probe.Numbers[2] $n\n"
         "let t \"x\"\nexpect value $t \"x\"\n",
         0,
         {"3 passed"}},
        {"spawn p Coin 2\nenter Probe $p\nexpect value Probe.Triggers 1\nexpect value "
         "Probe.LastTag \"Coin\"\n"
         "expect active $p.child(1) true\nexpect exists $p true\n",
         0,
         {"4 passed"}},
        {"call Probe.SpawnCoin\ncall Probe.SpawnCoin\nexpect instances Probe.Coin 2\n",
         0,
         {"1 passed"}},
        {"expect exists Probe.Victim true\ncall Probe.Kill\nexpect exists Probe.Victim false\n",
         0,
         {"2 passed"}},
        {"set pref int TotalCash 1500\nexpect pref int TotalCash 1500\nexpect pref float "
         "VolumeValue 0\n"
         "expect pref float TotalCash 1500\n",
         1,
         {"expected 1500, found 0 (the key holds an integer)", "2 passed, 1 failed"}},
        {"expect farclip Camera 90\nexpect farclip Probe.Panel 90\n",
         1,
         {"t.scn:2: expect farclip Probe.Panel 90: expected 90, found not available (no Camera on "
          "/Canvas/Panel)",
          "1 passed, 1 failed"}},
        {"expect at Camera Probe\n",
         1,
         {"expected position (0, 0, 0) rotation (0, 0, 0), found position (0, 2, -10) rotation (0, "
          "0, 0)"}},
        {"pointer move 2.5\nframes 1\nexpect value Probe.LastMouse 2.5\nframes 1\nexpect value "
         "Probe.LastMouse 0\n",
         0,
         {"2 passed"}},
        {"call Probe.ReadMemory\nexpect value Probe.Count 4096\nmemory 2049\ncall "
         "Probe.ReadMemory\n"
         "expect value Probe.Count 2049\n",
         0,
         {"2 passed"}},
        {"expect timescale 1\nexpect volume 1\nexpect audiopause false\nexpect banner top false\n"
         "expect interstitials 0\nexpect quality 2\nexpect sleep never\n",
         1,
         {"t.scn:7: expect sleep never: expected never sleep, found the default time-out",
          "6 passed, 1 failed"}},
    };
    for (const Case& c : cases) {
        // The test framework calls these two once per test and not once per table row, so they are
        // repeated here to give each script a fresh scene.
        TearDown();
        SetUp();
        Outcome r = run(c.script);
        EXPECT_EQ(r.status, c.status) << c.script << "\n" << r.output;
        for (const auto& f : c.fragments)
            EXPECT_NE(r.output.find(f), std::string::npos) << c.script << "\n--- output:\n"
                                                           << r.output;
    }
}

// The file cannot be run: the message names the line, the summary is the last line, and
// nothing after the line runs.
TEST_F(ScenarioRunnerTest, FirstLineThatCannotRunStopsTheRun) {
    struct Case {
        const char* bad;
        const char* message;
    };
    // Some messages include the "t.scn:3" prefix and some only the part that explains the error.
    // The bad line is the third of the script, after one call and one check that succeed.
    const Case cases[] = {
        {"expect active Probe.Items[5] true",
         "t.scn:3: cannot run: Probe.Items[5]: entry 5 is past the end of Probe.Items (2 entries)"},
        {"press Nope",
         "t.scn:3: cannot run: Nope: no class is called Nope (a text is written in double quotes)"},
        {"enter Collider Probe",
         "t.scn:3: cannot run: Collider: more than one active instance of Collider: "
         "/Manager, /Camera"},
        {"press Image.Nope",
         "Image.Nope: no active instance of Image in the loaded scene (1 inactive)"},
        {"expect text Probe.Nothing \"x\"", "Probe has no field Nothing"},
        {"expect value Probe.Panel.child(0) 1", "/Canvas/Panel has no child 0 (it has 0)"},
        {"press $nobody", "$nobody has not been set by let or spawn"},
        {"enter Probe Probe.Panel", "Probe.Panel (/Canvas/Panel) has no collider"},
        {"call Probe.Add", "Probe.Add needs an argument"},
        {"call Probe.Add \"four\"", "is a text, not an integer"},
        {"call Probe.Fly", "Probe has no operation Fly"},
        {"slide Probe.Panel 1", "has no Slider"},
        {"drive 1 0 1", "no object is tagged \"Player\""},
        {"scene Nowhere", "no scene is called \"Nowhere\""},
        {"call Probe.Leave \"Nowhere\"",
         "t.scn:3: cannot run: a scene load failed: no scene is called \"Nowhere\""},
        {"expect value Probe.Collider.size 1",
         "Collider.size holds three numbers, which scenarios cannot read"},
        {"frames -1", "out of range"},
        {"expect instances Probe.Panel 1", "is an object, not a template"},
        {"expect scenery Probe 1", "t.scn:3: does not parse: unknown check: expect scenery"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        // The lines before the bad one raise Count to 1 and pass one check. If the run went on,
        // the call after it would raise Count to 2 and the last check would pass as well, changing
        // both the field and the summary.
        Outcome r = run(std::string("call Probe.Bump\nexpect value Probe.Count 1\n") + c.bad +
                        "\ncall Probe.Bump\nexpect value Probe.Count 2\n");
        EXPECT_EQ(r.status, 2) << c.bad << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.bad << "\n" << r.output;
        // SetUp has just pointed probe at this round's object, and the cases that load a scene
        // name one that does not exist, so the object is still there to be read.
        EXPECT_EQ(probe->Count, 1) << c.bad << ": a line after the bad one ran";
        const std::string last = "1 passed, 0 failed\n";
        // The length is tested first, because subtracting from a shorter output would wrap round
        // in unsigned arithmetic.
        EXPECT_TRUE(r.output.size() >= last.size() &&
                    r.output.compare(r.output.size() - last.size(), last.size(), last) == 0)
            << r.output;
    }
}

// A static reference outlives its scene; reading through it afterwards must be refused,
// not followed into freed memory.
TEST_F(ScenarioRunnerTest, StaticReferenceLeftFromAnUnloadedScene) {
    // Shows first that the reference resolves while its scene is loaded, so the refusal further
    // down can only come from the change of scene.
    Outcome live = run("expect value Probe::Current Probe\nexpect exists Probe::Current true\n");
    EXPECT_EQ(live.status, 0) << live.output;
    engine().setScene(std::make_unique<Scene>());
    // Compares the pointer without following it: the Probe is gone by now, and a null here would
    // mean that the stale case is not being tested at all.
    ASSERT_NE(Probe::Current, nullptr);
    Outcome stale = run("expect exists Probe::Current true\n");
    EXPECT_EQ(stale.status, 2);
    EXPECT_NE(
        stale.output.find("Probe::Current: the reference Probe::Current points to nothing in the "
                          "loaded scene"),
        std::string::npos)
        << stale.output;
}

TEST_F(ScenarioRunnerTest, SpeedAndDriveReachThePlayersCar) {
    auto car = std::make_unique<SceneObject>("Car");
    car->tag = "Player";
    // The component belongs to the car, whose address does not change when ownership moves to the
    // scene, so this reference stays usable after the move.
    CarController& controller = car->add<CarController>();
    engine().scene()->addRoot(std::move(car));
    // Start-up has already run a frame, so the test measures the difference and not the counter
    // itself.
    std::uint64_t before = engine().clock.frameCount;
    Outcome r = run("speed CarController 30\ndrive 0.5 -1 0.5\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_FLOAT_EQ(controller.speed(), 30.0f);
    // The last number of drive is a time in seconds: 0.5 seconds at 60 frames per second are 30
    // frames. The speed line before it adds none.
    EXPECT_EQ(engine().clock.frameCount - before, 30u);
    // Reversing reports a negative speed, and a scenario can say so.
    for (const char* kmh : {"-11", "-0.5"}) {
        Outcome back = run(std::string("speed CarController ") + kmh + "\n");
        EXPECT_EQ(back.status, 0) << kmh << ": " << back.output;
        EXPECT_FLOAT_EQ(controller.speed(), std::stof(kmh));
    }
    EXPECT_EQ(controller.throttle, 0.0f);  // released after the hold
    EXPECT_EQ(controller.steer, 0.0f);
    // A throttle of 2 lies outside the range and must be refused with status 2 instead of being
    // cut down to 1.
    Outcome bad = run("drive 2 0 1\n");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.output.find("throttle and steer go from -1 to 1"), std::string::npos)
        << bad.output;
}

}  // namespace
}  // namespace fw
