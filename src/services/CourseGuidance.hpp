// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Course guidance: what the window shows a driver about where the level goes, read from
// scene data only (no game script reads or writes any of it).
//
//   CourseRoute      on a level root: the course points (coins, checkpoints, gate and task
//                    triggers, finishes) in the order the level's route passes them, and
//                    the level's task text. The autopilot checks its legs against it.
//   CourseGuidance   on the HUD object: shows the compass, the minimap and the speed while
//                    the HUD is live and the driving camera draws.
//   WaitCover        on a panel the player only waits behind (a black cover, a loading
//                    panel): while one is live the window may run the game faster.
//   FailureText      on a failure zone: what the fail panel says when the player ends there.
//   FailureReason    on the fail panel's label: takes the text of the zone the player's
//                    vehicle touched last, or its own fallback.
//
// While a field is being worked (the HUD's progress bar shows) the compass leaves the
// course for the nearest crop patch still unworked (its child 1, the unworked look, on),
// and the minimap shows the patches worked and unworked.
//
// A coin of the route counts as picked up once it has been hidden (the vehicle's task
// hides the coins it touches); the HUD and the win panel show the count.
//
// The course system tracks, every frame, which course points the vehicle has passed: a
// point drops out when the vehicle reaches it, when the vehicle has gone on along the
// course past it (a coin skipped), or when the point is hidden or gone; once one is
// reached (or goes away beside the vehicle: a coin picked up, a task start that carries
// the vehicle off), so are all before it.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Reflect.hpp"
#include "platform/kits/CameraScenery.hpp"

namespace fw {

class CameraBlocker;
class CarController;
class Image;

class CourseRoute : public Component {
    FW_COMPONENT(CourseRoute)
  public:
    std::vector<SceneObject*> points;  // in the order the route passes them
    std::string task;                  // the level's task, as its instruction panel says it

    void onActivated() override;
    void onDeactivated() override;
};

class CourseGuidance : public Component {
    FW_COMPONENT(CourseGuidance)
  public:
    SceneObject* camera = nullptr;    // the driving camera: nothing shows while it is off
    SceneObject* vehicle = nullptr;   // empty: the player's vehicle
    SceneObject* progress = nullptr;  // a fill image whose percentage shows beside it

    void onActivated() override;
    void onDeactivated() override;
    void onAddedToScene() override;
    void onRemovedFromScene() override;
};

class WaitCover : public Component {
    FW_COMPONENT(WaitCover)
  public:
    bool showTask = false;  // the live level's task text and a spinner show on it

    void onActivated() override;
    void onDeactivated() override;
};

class FailureText : public Component {
    FW_COMPONENT(FailureText)
  public:
    std::string text;

    void onActivated() override;
    void onDeactivated() override;
};

class FailureReason : public Component {
    FW_COMPONENT(FailureReason)
  public:
    std::string fallback = "You left the course";

    void onActivated() override;
    void onDeactivated() override;
};

void registerCourseGuidance();

// A shape of the minimap, on the ground plane (x, z).
struct MapShape {
    enum Kind { Road, Field, Water };
    Kind kind = Road;
    bool round = false;  // a disc at a of the given radius; else a band from a to b
    glm::vec2 a{0.0f}, b{0.0f};
    float width = 0.0f;  // the band's width, or the disc's radius
};

// A crop patch of the live level's fields, for the minimap.
struct FieldPatch {
    glm::vec2 at{0.0f};
    bool worked = false;
};

// Game frames per drawn frame while the player speeds through a wait.
constexpr int kFastForward = 4;

// The coins of the live route: how many this run has picked up, out of how many.
struct CoinTally {
    int taken = 0;
    int total = 0;
    bool all() const { return total > 0 && taken == total; }
};
// "Coins 3/9", as the HUD shows it.
std::string formatCoinCount(const CoinTally& c);

// What the window draws for the driver this frame.
struct CourseView {
    bool shown = false;  // a level's route and the HUD are live, the driving camera draws
    glm::vec2 vehicle{0.0f};
    float heading = 0.0f;  // the vehicle's yaw: 0 faces +z, + turns towards +x
    bool hasNext = false;
    bool working = false;  // a field is being worked: next is its nearest unworked patch
    glm::vec2 next{0.0f};
    float distance = 0.0f;         // metres on the ground to the next point
    float bearing = 0.0f;          // radians from the vehicle's facing to it, + to the right
    std::vector<glm::vec2> ahead;  // the course points still to come, in order
    bool hasSpeed = false;
    float speedKmh = 0.0f;            // the car controller's current speed
    float limitKmh = 0.0f;            // its maximum, as the speed preset set it
    const Image* progress = nullptr;  // live progress fill, when the HUD names one
    CoinTally coins;                  // the route's coins: picked up so far, of all
};

class CourseSystem : public System {
  public:
    static CourseSystem& instance();
    static bool alive();
    CourseSystem();
    ~CourseSystem() override;

    void sceneLoaded(Scene& s) override;
    void sceneUnloading(Scene& s) override;
    void lateUpdate(double gameDt, double realDt) override;

    CourseView view() const;
    // The live level's roads, fields and water, remade when asked after the level changed
    // or a couple of seconds went by (a headless game never asks, and pays nothing).
    const std::vector<MapShape>& mapShapes() const;
    // The live crop patches of the live level (none before a level shows).
    std::vector<FieldPatch> fieldPatches() const;
    // The task text of the live level's route ("" when none is live).
    std::string liveTask() const;
    // Whether a live wait cover asks for the task text, and whether any wait cover is live.
    bool waitCoverShown(bool* showTask = nullptr) const;
    // The player has no control: a wait cover shows, or the HUD's driving camera is off
    // in a scene that has one. The window runs the game faster only then.
    bool playerWaits() const;
    // Game frames to run for one drawn frame: kFastForward while the fast-forward input is
    // held, the player waits and fast-forward is offered, else 1.
    int framesPerDraw(bool fastForwardHeld) const {
        return fastForwardHeld && fastForwardOffered() ? kFastForward : 1;
    }
    // A level's cut-ins and closing view are seen whole until the player has won it once;
    // the level's set-up says whether it has been, and a new scene starts without.
    void offerFastForward(bool wonBefore) { wonBefore_ = wonBefore; }
    // Whether holding the input would speed the game up now (the window shows its hint).
    bool fastForwardOffered() const { return wonBefore_ && playerWaits(); }
    // The coins of the route being followed (none before a level shows).
    CoinTally coins() const;
    // The text of the failure zone the player's vehicle touched last ("" when none).
    const std::string& lastFailure() const { return lastFailure_; }

    template <class T>
    void join(std::vector<T*>& list, T* c) {
        if (std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
    }
    template <class T>
    void leave(std::vector<T*>& list, T* c) {
        list.erase(std::remove(list.begin(), list.end(), c), list.end());
    }

    std::vector<CourseRoute*> routes;
    std::vector<CourseGuidance*> huds;
    std::vector<CourseGuidance*> allHuds;  // live or not, while in the scene
    std::vector<WaitCover*> covers;
    std::vector<FailureText*> failures;
    std::vector<FailureReason*> reasons;
    std::vector<CameraBlocker*> blockers;
    CameraScenery scenery;  // the drawn-only landscape the camera keeps out of

  private:
    CourseGuidance* liveHud() const;
    CourseRoute* liveRoute() const;
    SceneObject* vehicleOf(const CourseGuidance* hud) const;
    void track(const CourseRoute& route, const SceneObject& vehicle);
    void rebuildShapes(Scene& s) const;
    const std::vector<const SceneObject*>& patchesOf(const CourseRoute* route) const;

    Scene* scene_ = nullptr;
    const CourseRoute* tracked_ = nullptr;
    const SceneObject* trackedVehicle_ = nullptr;
    std::vector<char> passed_;
    std::vector<char> seen_;   // live last frame: 1, and near the vehicle: 2
    std::vector<char> armed_;  // the vehicle has been on the near side of the point
    std::vector<char> coin_;   // a coin that was out when the run began
    CoinTally coins_;
    mutable std::vector<MapShape> shapes_;
    mutable std::vector<const SceneObject*> patches_;  // the crop patches under the route's level
    mutable const CourseRoute* patchesFor_ = nullptr;
    mutable const CourseRoute* shapesFor_ = nullptr;
    mutable bool shapesStale_ = true;
    int shapesAge_ = 0;
    int failureAge_ = 0;
    std::string lastFailure_;
    bool wonBefore_ = false;
};

// The game frames of one drawn frame, each the engine's ordinary frame with the draw hook
// called once, after the last: one frame, or kFastForward while the input is held and the
// player waits (fewer when the player gets the vehicle back in between). Returns how many
// ran. The window steps its frames with it, and so can a test. beforeEachFrame, when
// given, is called before each of them (a recorder keeps what the frame gets); false runs
// no more frames this draw.
int runFramesForOneDraw(double dt, bool fastForwardHeld,
                        const std::function<bool()>& beforeEachFrame = {});

}  // namespace fw
