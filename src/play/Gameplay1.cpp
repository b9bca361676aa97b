/*
 * Ties the shared level flow, Flow<Gameplay1>, to the farming mode. The Mode<Gameplay1>
 * specialization gives that flow the mode's level number, keys and scene name, and most member
 * functions just pass the manager on to it. What is decided here is the table in Levelss: it
 * spawns the vehicle, then branches on the chosen level, either starting a cut-in sequence or
 * going straight to driving with an instruction panel. classInfo publishes the fields and
 * operations under text names. Instance is the shared pointer to the current manager and is
 * cleared when that manager leaves its scene.
 */
#include "play/Gameplay1.hpp"

#include "play/LevelFlow.hpp"
#include "state/LevelChoice.hpp"
#include "state/VehicleChoice.hpp"
#include "tasks/Player1.hpp"

namespace levelplay {
// An explicit specialization has to be declared before the first code that would instantiate
// Mode<Gameplay1>, so it stands above the Flow calls. Moving it below them would make the program
// ill-formed.
template <>
struct Mode<Gameplay1> {
    // Returned by reference, so a caller can change the chosen level by writing through it.
    // Levelss switches on this same variable and would then build the new number.
    static int& levelNo() { return fw::chosenFarmingLevel; }
    // The key functions take the level number, counted from 0 as in Levelss. The wheat mode gives
    // the same four names to its own key functions, so shared code can ask for a key without
    // knowing the mode.
    static std::string completionKey(int n) { return fw::keys::level(n); }
    static std::string bestTimeKey(int n) { return fw::keys::bestTime(n); }
    static std::string bestCoinsKey(int n) { return fw::keys::bestCoins(n); }
    static std::string allCoinsKey(int n) { return fw::keys::allCoins(n); }
    static constexpr const char* ghostMode = "farming";
    static constexpr const char* levelSelection = fw::scenes::LevelSelectionFarmingBack;
    using Task = Player1;
};
}  // namespace levelplay

using levelplay::entry;
using levelplay::show;
using Flow = levelplay::Flow<Gameplay1>;

// Starts null and returns to null once the manager it names is removed, so code that reads it must
// be ready for null.
Gameplay1* Gameplay1::Instance = nullptr;

void Gameplay1::onRemovedFromScene() {
    // The test matters when scenes change: if a newer manager has already taken Instance, an
    // unconditional reset by the old one would wipe out the live pointer.
    if (Instance == this) Instance = nullptr;
    fw::Behaviour::onRemovedFromScene();
}

void Gameplay1::start() {
    Flow::startUp(*this);
}

void Gameplay1::Levelss() {
    // fw::chosenVehicle is an index into Players, for which classInfo sets a minimum of 5 items.
    // The spawn stands ahead of the switch, so the vehicle step has run before any camera, panel
    // or cut-in step.
    Flow::spawn(*this, entry(Players, fw::chosenVehicle));

    switch (fw::chosenFarmingLevel) {
        case 0:
            Flow::drivingCamera(*this, false);
            Flow::scenery(*this, 0);
            startSequence(Cutscene_L1());
            break;
        case 1:
            Flow::drivingCamera(*this, false);
            Flow::scenery(*this, 0);
            startSequence(Cutscene_L2());
            break;
        case 2:
            Flow::drivingCamera(*this, false);
            Flow::scenery(*this, 1);
            // Called directly because it returns void; startSequence is for the functions that
            // return an fw::Sequence.
            Cutscene_L3();
            break;
        // Level numbers 3, 5 and 6 have no cut-in and take the same steps. They differ only in the
        // panel number, which equals the level number.
        case 3:
            Flow::drivingCamera(*this, true);
            Flow::scenery(*this, 1);
            Flow::trafficStep(*this);
            Flow::instructionPanel(*this, 3);
            break;
        case 4:
            // The cut-in switches the camera off and builds the scenery in its first step.
            startSequence(Cutscene_L4());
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
            // Indexes 4 and 5 are the reason Farming_Object needs its minimum of 6 items in
            // classInfo; keep the two in step.
            show(entry(Farming_Object, 4), true);
            show(entry(Farming_Object, 5), true);
            Flow::scenery(*this, 1);
            Flow::trafficStep(*this);
            startSequence(cutscene_L8());
            break;
        case 8:
            Flow::drivingCamera(*this, false);
            // Child 0 of the level root is what cutInD plays, so it is shown before the sequence
            // starts. Level number 9 does the same.
            show(Flow::levelChild(*this, 0), true);
            Flow::scenery(*this, 1);
            Flow::trafficStep(*this);
            startSequence(cutscene_L9());
            break;
        case 9:
            Flow::drivingCamera(*this, false);
            show(Flow::levelChild(*this, 0), true);
            Flow::scenery(*this, 1);
            Flow::trafficStep(*this);
            startSequence(cutscene_L10());
            break;
        // The spawn has already run by now, so a number outside 0 to 9 gets a vehicle but no
        // camera, scenery or panel step.
        default:
            break;
    }
}

// Level numbers 0 and 1 share the cutInA shape and differ in its arguments. The third one matches
// the case in Levelss that starts the cut-in, so renumbering a level means changing both places.
fw::Sequence Gameplay1::Cutscene_L1() {
    return Flow::cutInA(*this, 26.0, 0, true);
}
fw::Sequence Gameplay1::Cutscene_L2() {
    return Flow::cutInA(*this, 14.0, 1, false);
}

// Level number 2 has no camera work: straight to driving.
void Gameplay1::Cutscene_L3() {
    // Replaces the false that Levelss set just before the call. Nothing here waits, so the camera,
    // level child 1, traffic and panel 2 are all handled before Levelss returns.
    Flow::drivingCamera(*this, true);
    show(Flow::levelChild(*this, 1), true);
    Flow::trafficStep(*this);
    Flow::instructionPanel(*this, 2);
}

// The name is no guide to the level: Cutscene_L4 belongs to level number 4, whereas Cutscene_L3
// belongs to number 2 and cutscene_L8 to number 7.
fw::Sequence Gameplay1::Cutscene_L4() {
    return Flow::cutInB(*this, 24.5, 2.0, 4);
}
fw::Sequence Gameplay1::cutscene_L8() {
    return Flow::cutInC(*this, 8.5, 1.0, 7);
}
// Shares its shape and its figures, 10.0 and 2.0, with cutscene_L10; only the last argument
// differs, 8 here and 9 there.
fw::Sequence Gameplay1::cutscene_L9() {
    return Flow::cutInD(*this, 10.0, 2.0, 8);
}
fw::Sequence Gameplay1::cutscene_L10() {
    return Flow::cutInD(*this, 10.0, 2.0, 9);
}

// Losing needs one plain call, while winning through complete hands back a sequence that still has
// to be started.
void Gameplay1::fail() {
    Flow::fail(*this);
}
// Private, like the other delay sequences. Flow can reach them through the friend declaration in
// the class, which must stay for as long as it does.
fw::Sequence Gameplay1::delayfail() {
    return Flow::delayfail(*this);
}
fw::Sequence Gameplay1::complete() {
    return Flow::complete(*this);
}
// rewardPaid_ belongs to the manager object and starts false, so the single payment is counted per
// manager and is not remembered for the level itself.
fw::Sequence Gameplay1::delayC() {
    return Flow::delayC(*this);
}
void Gameplay1::pause() {
    Flow::pause(*this);
}
fw::Sequence Gameplay1::delayp() {
    return Flow::delayp(*this);
}
void Gameplay1::resume() {
    Flow::resume(*this);
}
void Gameplay1::next() {
    Flow::next(*this);
}
fw::Sequence Gameplay1::DelayNext() {
    return Flow::DelayNext(*this);
}
// restart, Home and Levelbtn hand no manager to Flow, unlike next, so they pass on nothing from
// this object's fields.
void Gameplay1::restart() {
    Flow::restart();
}
void Gameplay1::Home() {
    Flow::Home();
}
void Gameplay1::Levelbtn() {
    Flow::Levelbtn();
}

// Only the material is passed on. A further sky would need its own material field, a function like
// this one and an entry for each in classInfo.
void Gameplay1::Sunny() {
    Flow::sky(sky_Sunny);
}
void Gameplay1::Clouds() {
    Flow::sky(Sky_Clouds);
}
void Gameplay1::Evening() {
    Flow::sky(sky_Evening);
}
// The three presets are fixed at 40, 50 and 60. The manager goes along with the figure, unlike in
// the sky functions.
void Gameplay1::one_speed() {
    Flow::maxSpeed(*this, 40.0f);
}
void Gameplay1::two_speed() {
    Flow::maxSpeed(*this, 50.0f);
}
void Gameplay1::three_speed() {
    Flow::maxSpeed(*this, 60.0f);
}

// The table is a function-local static: it is built on the first call and shared by later ones. A
// minItems or required call applies to the field named just before it, so a new field must not be
// slipped in between the two. Of the cut-ins only Cutscene_L1 is listed as an operation; the
// others are private and reached through Levelss.
const fw::ClassInfo& Gameplay1::classInfo() {
    static const fw::ClassInfo info =
        fw::ClassBuilder<Gameplay1>("Gameplay1")
            .field("strtpos", &Gameplay1::strtpos)
            .minItems(10)
            .field("Players", &Gameplay1::Players)
            .minItems(5)
            .field("Levels", &Gameplay1::Levels)
            .minItems(10)
            .field("dmmy_Pos", &Gameplay1::dmmy_Pos)
            .minItems(5)
            .field("prefab_Lvl", &Gameplay1::prefab_Lvl)
            .minItems(2)
            .field("Farming_Object", &Gameplay1::Farming_Object)
            .minItems(6)
            .field("Traffic", &Gameplay1::Traffic)
            .minItems(10)
            .field("skip", &Gameplay1::skip)
            .field("MyPlayer", &Gameplay1::MyPlayer)
            .field("InstructionPannels", &Gameplay1::InstructionPannels)
            .required()
            .field("allconttrol", &Gameplay1::allconttrol)
            .required()
            .field("drv_cam", &Gameplay1::drv_cam)
            .required()
            .field("advertisementpannel", &Gameplay1::advertisementpannel)
            .required()
            .field("loose", &Gameplay1::loose)
            .required()
            .field("black_panel", &Gameplay1::black_panel)
            .required()
            .field("start_Loading", &Gameplay1::start_Loading)
            .required()
            .field("failp", &Gameplay1::failp)
            .required()
            .field("pausep", &Gameplay1::pausep)
            .required()
            .field("victory", &Gameplay1::victory)
            .required()
            .field("completep", &Gameplay1::completep)
            .required()
            .field("DRV_Camera", &Gameplay1::DRV_Camera)
            .required()
            .field("progressbar", &Gameplay1::progressbar)
            .required()
            .field("Ui", &Gameplay1::Ui)
            .required()
            .field("DRV_Canvas", &Gameplay1::DRV_Canvas)
            .required()
            .field("Passengers", &Gameplay1::Passengers)
            .field("TotalCoins", &Gameplay1::TotalCoins)
            .required()
            .field("LevelNO", &Gameplay1::LevelNO)
            .required()
            .field("myCamera", &Gameplay1::myCamera)
            .required()
            .field("Sound", &Gameplay1::Sound)
            .required()
            .field("Anim", &Gameplay1::Anim)
            .minItems(4)
            .field("progressbarfill", &Gameplay1::progressbarfill)
            .required()
            .field("sky_Sunny", &Gameplay1::sky_Sunny)
            .required()
            .field("sky_Evening", &Gameplay1::sky_Evening)
            .required()
            .field("Sky_Clouds", &Gameplay1::Sky_Clouds)
            .required()
            .op("Levelss", &Gameplay1::Levelss)
            .op("Cutscene_L1", &Gameplay1::Cutscene_L1)
            .op("fail", &Gameplay1::fail)
            .op("complete", &Gameplay1::complete)
            .op("pause", &Gameplay1::pause)
            .op("resume", &Gameplay1::resume)
            .op("next", &Gameplay1::next)
            .op("restart", &Gameplay1::restart)
            .op("Home", &Gameplay1::Home)
            .op("Levelbtn", &Gameplay1::Levelbtn)
            .op("Sunny", &Gameplay1::Sunny)
            .op("Clouds", &Gameplay1::Clouds)
            .op("Evening", &Gameplay1::Evening)
            .op("one_speed", &Gameplay1::one_speed)
            .op("two_speed", &Gameplay1::two_speed)
            .op("three_speed", &Gameplay1::three_speed)
            .staticField("Instance", &Gameplay1::Instance)
            .build();
    return info;
}
