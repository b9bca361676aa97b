// SPDX-License-Identifier: GPL-3.0-or-later
// A level's plan as its scene file writes it: each step is read when the scene loads, and
// a step the scripts could not run stops the load with the file, the line and the fault.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/scene/SceneLoader.hpp"
#include "support/GameFixture.hpp"
#include "tasks/LevelPlan.hpp"
#include "tasks/LevelSteps.hpp"

namespace {

using levelsteps::Step;
using levelsteps::Target;
using levelsteps::Verb;

// Parses each text on its own and expects a variant back: a Step for a line the scripts can run,
// otherwise a message that says what is wrong. Good rows compare all four fields, so what a line
// leaves out has to come back as its default: "complete" gives Target::None, index 0 and value
// 0.0.
TEST(LevelSteps, ReadWhatTheyNameOrSayWhatIsWrong) {
    struct Good {
        const char* text;
        Verb verb;
        Target target;
        int index;
        double value;
    } const good[] = {
        {"show farm 4", Verb::Show, Target::Farm, 4, 0.0},
        {"hide  black", Verb::Hide, Target::Black, 0, 0.0},
        {"wait 19.3", Verb::Wait, Target::None, 0, 19.3},  // the same double as 19.3 in code
        {"chase height 1.2", Verb::ChaseHeight, Target::None, 0, 1.2},
        {"camera off", Verb::CameraOff, Target::None, 0, 0.0},
        {"enable gate 3", Verb::Enable, Target::Gate, 3, 0.0},
        {"passthrough asset 6", Verb::PassThrough, Target::Asset, 6, 0.0},
        {"place 0", Verb::Place, Target::None, 0, 0.0},
        {"complete", Verb::Complete, Target::None, 0, 0.0},
    };
    for (const Good& g : good) {
        SCOPED_TRACE(g.text);
        const auto parsed = levelsteps::parse(g.text);
        // The message after the check is only evaluated when the check fails, that is, when the
        // variant holds the string; on success std::get<std::string> would throw. A failure also
        // leaves the test here, before the Step is fetched.
        ASSERT_TRUE(std::holds_alternative<Step>(parsed)) << std::get<std::string>(parsed);
        const Step& s = std::get<Step>(parsed);
        EXPECT_EQ(s.verb, g.verb);
        EXPECT_EQ(s.target, g.target);
        EXPECT_EQ(s.index, g.index);
        // Compared exactly, not within a tolerance, so the number must be parsed to the nearest
        // double.
        EXPECT_EQ(s.value, g.value);
    }
    // `says` is a fragment looked up inside the message, so a row pins the telling words and
    // leaves the rest of the wording free.
    struct Bad {
        const char* text;
        const char* says;
    } const bad[] = {
        {"", "\"\" is no step"},
        {"shwo black", "no step starts with \"shwo\""},
        {"show farm", "farm takes an index"},
        {"show farm -1", "farm takes an index, 0 or more"},
        {"show farm 2x", "farm takes an index"},
        {"hide black 2", "black takes no index"},
        {"show sky", "show does not apply to \"sky\""},
        {"enable asset 2", "enable does not apply to \"asset\""},
        {"destroy", "destroy does not apply to nothing"},
        {"wait", "wait takes a number of seconds"},
        {"wait -1", "wait takes a number of seconds, 0 or more"},
        {"wait nan", "wait takes a number of seconds"},
        {"traffic 2", "traffic takes nothing after it"},
        {"camera sideways", "camera takes on or off"},
        {"chase 12", "chase takes distance or height and a number"},
        {"Show black", "no step starts with \"Show\""},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.text);
        const auto parsed = levelsteps::parse(b.text);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << "accepted";
        EXPECT_NE(std::get<std::string>(parsed).find(b.says), std::string::npos)
            << std::get<std::string>(parsed);
    }
}

// Writes a tiny scene file around the plan under test and loads it through the real scene loader,
// so the tests see the same errors a faulty scene would give.
class LevelPlanScene : public fw::test::GameFixture {
  protected:
    // Named after the process id, so test processes running side by side do not overwrite each
    // other's plan.yaml.
    std::filesystem::path dir;
    void SetUp() override {
        GameFixture::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("fw-level-plan-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        GameFixture::TearDown();
    }
    // The error of loading a scene with one level root carrying `plan` (its keys, one a
    // line at the component's indent), or "" when it loads.
    std::string load(const std::string& plan) {
        const auto file = dir / "plan.yaml";
        std::ofstream(file) << "objects:\n"
                               "  - name: Level0\n"
                               "    components:\n"
                               "      - type: LevelPlan\n"
                            << plan;
        // Only SceneError becomes a returned text; another kind of exception escapes and fails the
        // test.
        try {
            (void)fw::loadSceneFile(file);
        } catch (const fw::SceneError& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(LevelPlanScene, AStepTheScriptsCannotRunStopsTheLoadWithFileAndLine) {
    // The accepted plan comes first and shows that the surrounding YAML loads, so the refusals
    // below are due to their steps. It also has a wait in cutIn, which setUp and working refuse.
    EXPECT_EQ(load("        setUp: [camera on, scenery 1, traffic, panel 3]\n"
                   "        cutIn: [show level 0, wait 26, camera on]\n"
                   "        cropTarget: 219\n"),
              "");
    // The number in brackets is the step's place in its list, counted from 0: "shwo black" is the
    // second item of taskPoint, hence taskPoint[1].
    struct Case {
        std::string plan;
        std::string says;
    } const cases[] = {
        {"        taskPoint: [show black, shwo black]\n",
         "taskPoint[1]: \"shwo black\": no step starts with \"shwo\""},
        {"        setUp: [camera off, wait 2]\n",
         "setUp[1]: \"wait 2\": setUp runs at once and cannot wait"},
        {"        working: [wait 0.5]\n",
         "working[0]: \"wait 0.5\": working runs at once and cannot wait"},
        {"        gate: [enable gate]\n", "gate[0]: \"enable gate\": gate takes an index"},
        {"        vehicle: -2\n", "vehicle -2 is none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plan);
        const std::string error = load(c.plan);
        // The line reported is that of the component, 4, and not that of the key holding the bad
        // step.
        EXPECT_NE(error.find("plan.yaml:4"), std::string::npos) << error;
        EXPECT_NE(error.find("LevelPlan: " + c.says), std::string::npos) << error;
    }
    const std::string negative = load("        cropTarget: -1\n");
    EXPECT_NE(negative.find("cropTarget"), std::string::npos) << negative;
}

// A list read at run time from a plan built in code leaves out what the loader would
// have refused, and keeps the rest in order.
TEST(LevelPlanSteps, LeaveOutWhatTheLoaderWouldRefuse) {
    // Items 1 and 3, the unknown verb and the empty text, drop out, leaving three of five. "wait
    // 1" stays, because the ban on waiting belongs to certain lists of a plan and this call is
    // given only the texts.
    const auto steps = LevelPlan::steps({"show black", "shwo black", "wait 1", "", "place 2"});
    // Has to stop the test on a wrong size, since the lines below index the vector without a
    // bounds check.
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].verb, Verb::Show);
    EXPECT_EQ(steps[1].verb, Verb::Wait);
    EXPECT_EQ(steps[2].verb, Verb::Place);
    EXPECT_EQ(steps[2].index, 2);
}

}  // namespace
