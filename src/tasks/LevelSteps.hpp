// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The steps a level's scene lists for its set-up, its cut-in and its tasks ("show farm 4",
// "wait 1.5", "place 2"; docs/levels.md has the whole list). They are read once, when the
// scene loads, so a mistyped step stops the load with its file and line; then they run
// against the level manager and the script that carries them.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Components.hpp"
#include "platform/core/Object.hpp"
#include "platform/time/Sequence.hpp"

class LevelHost;
namespace modes {
struct Mode;
}

namespace levelsteps {

enum class Verb {
    Wait,
    Show,
    Hide,
    CameraOn,
    CameraOff,
    Scenery,
    Traffic,
    Panel,
    Brake,
    Release,
    Place,
    Enable,
    Disable,
    Animate,
    ChaseDistance,
    ChaseHeight,
    PassThrough,
    Destroy,
    Complete,
};

enum class Target {
    None,
    Black,
    Progress,
    Hud,
    Controls,
    EndCamera,
    Point,
    Farm,
    Level,
    Asset,
    VehiclePart,
    Anim,
    Gate,
};

struct Step {
    Verb verb = Verb::Wait;
    Target target = Target::None;
    int index = 0;
    double value = 0.0;  // seconds as written: a wait is timed exactly as it always was
};

// The step a text names, or what is wrong with the text.
std::variant<Step, std::string> parse(std::string_view text);

// What a list of steps runs against.
struct Scope {
    fw::Behaviour* runner = nullptr;  // brakes its own object, starts the level's end on itself
    LevelHost* host = nullptr;
    const modes::Mode* mode = nullptr;
    // A changer's steps carry on with the mode's running manager after each wait, and end
    // when there is none; a vehicle's keep their own.
    bool followRunning = false;
    // The field objects are reached through the mode's running manager, as the level
    // scripts have always done; the own one serves when none has published itself.
    bool fieldObjectsOfRunning = false;
    const std::vector<fw::SceneObject*>* assets = nullptr;
    const std::vector<fw::Animator*>* anims = nullptr;
    fw::SceneObject* endCamera = nullptr;
    fw::SceneObject* point = nullptr;  // the trigger object that was touched
};

// Runs steps that hold no wait, at once.
void runNow(const std::vector<Step>& steps, const Scope& scope);
// A sequence of the steps; its first steps run inside the starting call.
fw::Sequence run(std::vector<Step> steps, Scope scope);

}  // namespace levelsteps
