/*
 * Ties the shared level flow, Flow<Gameplay2>, to the wheat mode. The Mode<Gameplay2>
 * specialization supplies the wheat level number, keys and scene name, and the button and
 * level-end functions forward to Flow. Levelss holds the mode's own decisions: which vehicle to
 * spawn, and whether a level opens with a cut-in or goes straight to driving. Its ten levels all
 * use scenery 1 and run the traffic step, so the real difference lies in the camera, level child 0
 * and what comes last. Instance points to the current manager and is cleared when that manager is
 * removed.
 */
#include "play/Gameplay2.hpp"

#include "play/LevelFlow.hpp"
#include "state/LevelChoice.hpp"
#include "state/VehicleChoice.hpp"
#include "tasks/Player2.hpp"

namespace levelplay {
// Has to come before any code that instantiates Mode<Gameplay2>. The member names must stay the
// same as in the farming specialization, because the same Flow template is used with both.
template <>
struct Mode<Gameplay2> {
    // A reference to the wheat mode's own variable, so writing through it leaves the chosen
    // farming level alone. Levelss reads the same variable.
    static int& levelNo() { return fw::chosenWheatLevel; }
    static std::string completionKey(int n) { return fw::keys::levelWheat(n); }
    static std::string bestTimeKey(int n) { return fw::keys::bestTimeWheat(n); }
    static std::string bestCoinsKey(int n) { return fw::keys::bestCoinsWheat(n); }
    static std::string allCoinsKey(int n) { return fw::keys::allCoinsWheat(n); }
    static constexpr const char* ghostMode = "wheat";
    static constexpr const char* levelSelection = fw::scenes::LevelSelectionWheat;
    using Task = Player2;
};
}  // namespace levelplay

using levelplay::entry;
using levelplay::show;
using Flow = levelplay::Flow<Gameplay2>;

// Separate from the farming manager's pointer of the same name, so each mode tracks its own
// manager. Null means there is none.
Gameplay2* Gameplay2::Instance = nullptr;

void Gameplay2::onRemovedFromScene() {
    // Only the manager that Instance still names may clear it. When an old scene is removed after
    // a new manager has registered, the new pointer survives.
    if (Instance == this) Instance = nullptr;
    // The base class version is overridden here, so its own removal work runs only because of this
    // call.
    fw::Behaviour::onRemovedFromScene();
}

void Gameplay2::start() {
    Flow::startUp(*this);
}

// Level numbers 4 to 6 are played with the combine harvester, whatever was selected.
void Gameplay2::Levelss() {
    const int n = fw::chosenWheatLevel;
    // The harvester levels form one block, 4 to 6, in the numbering from 0. Adding such a level
    // means extending this test as well as the switch.
    const bool harvester = n == 4 || n == 5 || n == 6;
    // Index 3 of Players is the harvester, so the order of that list matters; its minimum of 5
    // items covers the index. The player's choice is overridden but not overwritten: with
    // fw::chosenVehicle at 1, level number 5 spawns entry 3, and level number 7 spawns entry 1
    // again.
    Flow::spawn(*this, entry(Players, harvester ? 3 : fw::chosenVehicle));

    switch (fw::chosenWheatLevel) {
        // Level numbers 0, 1, 4, 5, 6 and 9 have no cut-in. They turn the driving camera on and
        // finish with the panel whose number equals the level number.
        case 0:
            Flow::drivingCamera(*this, true);
            Flow::scenery(*this, 1);
            Flow::trafficStep(*this);
            Flow::instructionPanel(*this, 0);
            break;
        case 1:
            Flow::drivingCamera(*this, true);
            Flow::scenery(*this, 1);
            Flow::trafficStep(*this);
            Flow::instructionPanel(*this, 1);
            break;
        // Level numbers 2, 3, 7 and 8 open with a cut-in. The driving camera goes off and child 0
        // is shown first, so the sequence finds the child it plays already visible. No panel is
        // requested here, unlike in the levels without a cut-in.
        case 2:
            Flow::drivingCamera(*this, false);
            show(Flow::levelChild(*this, 0), true);
            Flow::scenery(*this, 1);
            Flow::trafficStep(*this);
            startSequence(cutscene_L3());
            break;
        case 3:
            Flow::drivingCamera(*this, false);
            show(Flow::levelChild(*this, 0), true);
            Flow::scenery(*this, 1);
            Flow::trafficStep(*this);
            // The cut-in is started last, after the scenery and traffic steps. Levelss does not
            // wait for it to finish.
            startSequence(cutscene_L4());
            break;
        case 4:
            Flow::drivingCamera(*this, true);
            Flow::scenery(*this, 1);
            Flow::trafficStep(*this);
            Flow::instructionPanel(*this, 4);
            break;
        case 5:
            Flow::drivingCamera(*this, true);
            Flow::scenery(*this, 1);
            Flow::trafficStep(*this);
            Flow::instructionPanel(*this, 5);
            break;
        case 6:
            Flow::drivingCamera(*this, true);
            Flow::scenery(*this, 1);
            Flow::trafficStep(*this);
            Flow::instructionPanel(*this, 6);
            break;
        case 7:
            Flow::drivingCamera(*this, false);
            show(Flow::levelChild(*this, 0), true);
            Flow::scenery(*this, 1);
            Flow::trafficStep(*this);
            startSequence(cutscene_L8());
            break;
        case 8:
            Flow::drivingCamera(*this, false);
            show(Flow::levelChild(*this, 0), true);
            Flow::scenery(*this, 1);
            Flow::trafficStep(*this);
            startSequence(cutscene_L9());
            break;
        case 9:
            Flow::drivingCamera(*this, true);
            Flow::scenery(*this, 1);
            Flow::trafficStep(*this);
            Flow::instructionPanel(*this, 9);
            break;
        // An unknown number, such as 10, still gets the chosen vehicle from the spawn above, but
        // none of the level steps.
        default:
            break;
    }
}

// Every wheat cut-in is the same shape (level root child 0 plays, then a black cover).
fw::Sequence Gameplay2::cutscene_L3() {
    // The last argument matches the case that starts the cut-in, and the function name is one
    // higher: cutscene_L3 passes 2. The other wheat cut-ins follow the same pattern.
    return Flow::cutInD(*this, 19.5, 1.0, 2);
}
fw::Sequence Gameplay2::cutscene_L4() {
    return Flow::cutInD(*this, 8.5, 1.0, 3);
}
// Uses the same figures as cutscene_L3, 19.5 and 1.0; only the level number differs, 7 instead of
// 2.
fw::Sequence Gameplay2::cutscene_L8() {
    return Flow::cutInD(*this, 19.5, 1.0, 7);
}
fw::Sequence Gameplay2::cutscene_L9() {
    return Flow::cutInD(*this, 10.5, 2.0, 8);
}

// Returns nothing to start, so a caller that reports a loss is done after this call. A win needs
// one more step, because complete returns a sequence.
void Gameplay2::fail() {
    Flow::fail(*this);
}
// This function and the other delay sequences are left out of classInfo, so they cannot be looked
// up by name there as fail and complete can.
fw::Sequence Gameplay2::delayfail() {
    return Flow::delayfail(*this);
}
fw::Sequence Gameplay2::complete() {
    return Flow::complete(*this);
}
fw::Sequence Gameplay2::delayC() {
    return Flow::delayC(*this);
}
void Gameplay2::pause() {
    Flow::pause(*this);
}
fw::Sequence Gameplay2::delayp() {
    return Flow::delayp(*this);
}
void Gameplay2::resume() {
    Flow::resume(*this);
}
// Passes the manager along, while restart, Home and Levelbtn below call Flow with no arguments.
void Gameplay2::next() {
    Flow::next(*this);
}
fw::Sequence Gameplay2::DelayNext() {
    return Flow::DelayNext(*this);
}
void Gameplay2::restart() {
    Flow::restart();
}
void Gameplay2::Home() {
    Flow::Home();
}
void Gameplay2::Levelbtn() {
    Flow::Levelbtn();
}

// The material comes from this manager's own field, so the wheat scene can have a different sunny
// sky from the farming scene without a code change.
void Gameplay2::Sunny() {
    Flow::sky(sky_Sunny);
}
void Gameplay2::Clouds() {
    Flow::sky(Sky_Clouds);
}
void Gameplay2::Evening() {
    Flow::sky(sky_Evening);
}
// The presets use the same figures as in the farming mode, 40, 50 and 60. They are written out in
// both managers, so a change meant for both modes has to be made twice.
void Gameplay2::one_speed() {
    Flow::maxSpeed(*this, 40.0f);
}
void Gameplay2::two_speed() {
    Flow::maxSpeed(*this, 50.0f);
}
void Gameplay2::three_speed() {
    Flow::maxSpeed(*this, 60.0f);
}

// The text names are the link between this class and whatever looks its members up by name, so
// renaming a member in C++ need not change its string, but changing the string breaks such
// lookups. The minimums differ from the farming table: dmmy_Pos needs 4 items instead of 5, and
// Anim 2 instead of 4.
const fw::ClassInfo& Gameplay2::classInfo() {
    // Being static, the table is built once, on the first call, and lives until the program ends,
    // which is what makes returning a reference to it valid.
    static const fw::ClassInfo info =
        fw::ClassBuilder<Gameplay2>("Gameplay2")
            .field("strtpos", &Gameplay2::strtpos)
            .minItems(10)
            .field("Players", &Gameplay2::Players)
            .minItems(5)
            .field("Levels", &Gameplay2::Levels)
            .minItems(10)
            .field("dmmy_Pos", &Gameplay2::dmmy_Pos)
            .minItems(4)
            .field("prefab_Lvl", &Gameplay2::prefab_Lvl)
            .minItems(2)
            .field("Farming_Object", &Gameplay2::Farming_Object)
            .minItems(6)
            .field("Traffic", &Gameplay2::Traffic)
            .minItems(10)
            .field("MyPlayer", &Gameplay2::MyPlayer)
            .field("InstructionPannels", &Gameplay2::InstructionPannels)
            .required()
            .field("allconttrol", &Gameplay2::allconttrol)
            .required()
            .field("drv_cam", &Gameplay2::drv_cam)
            .required()
            .field("advertisementpannel", &Gameplay2::advertisementpannel)
            .required()
            .field("loose", &Gameplay2::loose)
            .required()
            .field("black_panel", &Gameplay2::black_panel)
            .required()
            .field("start_Loading", &Gameplay2::start_Loading)
            .required()
            .field("failp", &Gameplay2::failp)
            .required()
            .field("pausep", &Gameplay2::pausep)
            .required()
            .field("victory", &Gameplay2::victory)
            .required()
            .field("completep", &Gameplay2::completep)
            .required()
            .field("DRV_Camera", &Gameplay2::DRV_Camera)
            .required()
            .field("progressbar", &Gameplay2::progressbar)
            .required()
            .field("Ui", &Gameplay2::Ui)
            .required()
            .field("DRV_Canvas", &Gameplay2::DRV_Canvas)
            .required()
            .field("Passengers", &Gameplay2::Passengers)
            .field("TotalCoins", &Gameplay2::TotalCoins)
            .required()
            .field("LevelNO", &Gameplay2::LevelNO)
            .required()
            .field("myCamera", &Gameplay2::myCamera)
            .required()
            .field("Sound", &Gameplay2::Sound)
            .required()
            .field("Anim", &Gameplay2::Anim)
            .minItems(2)
            .field("progressbarfill", &Gameplay2::progressbarfill)
            .required()
            .field("sky_Sunny", &Gameplay2::sky_Sunny)
            .required()
            .field("sky_Evening", &Gameplay2::sky_Evening)
            .required()
            .field("Sky_Clouds", &Gameplay2::Sky_Clouds)
            .required()
            .op("Levelss", &Gameplay2::Levelss)
            .op("fail", &Gameplay2::fail)
            .op("complete", &Gameplay2::complete)
            .op("pause", &Gameplay2::pause)
            .op("resume", &Gameplay2::resume)
            .op("next", &Gameplay2::next)
            .op("restart", &Gameplay2::restart)
            .op("Home", &Gameplay2::Home)
            .op("Levelbtn", &Gameplay2::Levelbtn)
            .op("Sunny", &Gameplay2::Sunny)
            .op("Clouds", &Gameplay2::Clouds)
            .op("Evening", &Gameplay2::Evening)
            .op("one_speed", &Gameplay2::one_speed)
            .op("two_speed", &Gameplay2::two_speed)
            .op("three_speed", &Gameplay2::three_speed)
            .staticField("Instance", &Gameplay2::Instance)
            .build();
    return info;
}
