// SPDX-License-Identifier: GPL-3.0-or-later
#include "tasks/LevelSteps.hpp"

#include <charconv>
#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/core/NumberText.hpp"
#include "tasks/LevelHost.hpp"
#include "tasks/TaskSteps.hpp"

namespace levelsteps {

namespace {

// One row of the step vocabulary. Its takes value picks the branch of parse() that reads the rest
// of the step.
struct Word {
    std::string_view text;
    Verb verb;
    // What follows the verb: a target (with an index for the listed ones), a number, or
    // nothing.
    enum Takes { Nothing, Number, Index, Thing } takes;
};

// The camera and chase steps are missing here because parse() reads them before it searches this
// table. A new verb that takes a Thing also needs a case in applies(), or parse() refuses it with
// every target.
constexpr Word kVerbs[] = {
    {"wait", Verb::Wait, Word::Number},
    {"show", Verb::Show, Word::Thing},
    {"hide", Verb::Hide, Word::Thing},
    {"scenery", Verb::Scenery, Word::Index},
    {"traffic", Verb::Traffic, Word::Nothing},
    {"panel", Verb::Panel, Word::Index},
    {"brake", Verb::Brake, Word::Nothing},
    {"release", Verb::Release, Word::Nothing},
    {"place", Verb::Place, Word::Index},
    {"enable", Verb::Enable, Word::Thing},
    {"disable", Verb::Disable, Word::Thing},
    {"animate", Verb::Animate, Word::Thing},
    {"passthrough", Verb::PassThrough, Word::Thing},
    {"destroy", Verb::Destroy, Word::Thing},
    {"complete", Verb::Complete, Word::Nothing},
};

// A target word. When indexed is true an index must follow, as in "farm 2"; otherwise nothing may
// follow.
struct Thing {
    std::string_view text;
    Target target;
    bool indexed;
};

constexpr Thing kThings[] = {
    {"black", Target::Black, false},      {"progress", Target::Progress, false},
    {"hud", Target::Hud, false},          {"controls", Target::Controls, false},
    {"endcam", Target::EndCamera, false}, {"point", Target::Point, false},
    {"farm", Target::Farm, true},         {"level", Target::Level, true},
    {"asset", Target::Asset, true},       {"vehiclepart", Target::VehiclePart, true},
    {"anim", Target::Anim, true},         {"gate", Target::Gate, true},
};

// Which things each verb applies to.
bool applies(Verb v, Target t) {
    switch (v) {
        case Verb::Show:
        case Verb::Hide:
            return t != Target::Anim && t != Target::Gate;
        case Verb::Enable:
        case Verb::Disable:
            return t == Target::Anim || t == Target::Gate;
        case Verb::Animate:
            return t == Target::Level;
        case Verb::PassThrough:
            return t == Target::Asset;
        case Verb::Destroy:
            return t == Target::Point;
        // Verbs that take no thing end here, and so does a new one until it gets its own case.
        default:
            return false;
    }
}

// Splits at spaces, and runs of them count as one; a tab stays part of its word. The results are
// views into s and are good only while its text lives.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        std::size_t j = i;
        while (j < s.size() && s[j] != ' ') ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// The whole word must be a number that fits an int: "3x" stops early, "-1" fails the range test
// and a too large value sets ec. *out may be written even on failure, so use it only after true.
bool toIndex(std::string_view w, int* out) {
    const auto r = std::from_chars(w.data(), w.data() + w.size(), *out);
    return r.ec == std::errc{} && r.ptr == w.data() + w.size() && *out >= 0;
}

bool toNumber(std::string_view w, double* out) {
    const auto r = fw::fromChars(w.data(), w.data() + w.size(), *out);
    // isfinite keeps out infinity and NaN, which could otherwise become a wait that never ends or
    // a meaningless camera setting.
    return r.ec == std::errc{} && r.ptr == w.data() + w.size() && std::isfinite(*out) &&
           *out >= 0.0;
}

}  // namespace

// Gives a Step when the whole text is understood, otherwise a message that quotes it. "show level
// 2" finds Show, then Level, which is indexed, and reads 2 as the index.
std::variant<Step, std::string> parse(std::string_view text) {
    const std::string quoted = "\"" + std::string(text) + "\"";
    const auto w = words(text);
    if (w.empty()) return quoted + " is no step";
    Step s;
    if (w[0] == "camera" || w[0] == "chase") {
        if (w[0] == "camera" && w.size() == 2 && (w[1] == "on" || w[1] == "off")) {
            s.verb = w[1] == "on" ? Verb::CameraOn : Verb::CameraOff;
            return s;
        }
        // The word count is tested before w[2] is read. "chase height 2.5" gives ChaseHeight with
        // value 2.5, while "chase height" alone falls through to the message.
        if (w[0] == "chase" && w.size() == 3 && (w[1] == "distance" || w[1] == "height") &&
            toNumber(w[2], &s.value)) {
            s.verb = w[1] == "distance" ? Verb::ChaseDistance : Verb::ChaseHeight;
            return s;
        }
        return quoted + ": " + std::string(w[0]) +
               (w[0] == "camera" ? " takes on or off" : " takes distance or height and a number");
    }
    const Word* verb = nullptr;
    for (const Word& v : kVerbs)
        if (v.text == w[0]) verb = &v;
    if (!verb) return quoted + ": no step starts with \"" + std::string(w[0]) + "\"";
    s.verb = verb->verb;
    switch (verb->takes) {
        case Word::Nothing:
            if (w.size() == 1) return s;
            return quoted + ": " + std::string(w[0]) + " takes nothing after it";
        case Word::Number:
            if (w.size() == 2 && toNumber(w[1], &s.value)) return s;
            return quoted + ": " + std::string(w[0]) + " takes a number of seconds, 0 or more";
        case Word::Index:
            if (w.size() == 2 && toIndex(w[1], &s.index)) return s;
            return quoted + ": " + std::string(w[0]) + " takes an index, 0 or more";
        case Word::Thing:
            break;
    }
    const Thing* thing = nullptr;
    if (w.size() >= 2)
        for (const Thing& t : kThings)
            if (t.text == w[1]) thing = &t;
    // The null test must come first, as thing stays null for an unknown or absent word. "hide gate
    // 0" is refused here because gates can be enabled or disabled but not hidden.
    if (!thing || !applies(s.verb, thing->target))
        return quoted + ": " + std::string(w[0]) + " does not apply to " +
               (w.size() >= 2 ? "\"" + std::string(w[1]) + "\"" : std::string("nothing"));
    s.target = thing->target;
    if (thing->indexed) {
        if (w.size() == 3 && toIndex(w[2], &s.index)) return s;
        return quoted + ": " + std::string(w[1]) + " takes an index, 0 or more";
    }
    if (w.size() == 2) return s;
    return quoted + ": " + std::string(w[1]) + " takes no index";
}

namespace {

using namespace tasksteps;
using Part = LevelHost::Part;

// Finds the object a step names. Targets held by the scope come first, so they work without a
// host; the others give nullptr when there is none.
fw::SceneObject* objectOf(const Step& s, const Scope& sc) {
    LevelHost* h = sc.host;
    switch (s.target) {
        case Target::Point:
            return sc.point;
        case Target::EndCamera:
            return sc.endCamera;
        case Target::Asset:
            return sc.assets ? item(*sc.assets, s.index) : nullptr;
        default:
            break;
    }
    if (!h) return nullptr;
    switch (s.target) {
        case Target::Black:
            return h->part(Part::BlackCover);
        case Target::Progress:
            return h->part(Part::ProgressBar);
        case Target::Hud:
            return h->part(Part::Hud);
        case Target::Controls:
            return h->part(Part::Controls);
        case Target::Level:
            return h->part(Part::LevelChild, s.index);
        case Target::VehiclePart:
            return childOf(h->vehicle(), s.index);
        case Target::Farm: {
            // A scope can ask for the field objects of the mode's running manager, which may
            // differ from its host. With no running manager the host's own are used.
            LevelHost* owner = sc.fieldObjectsOfRunning && sc.mode && LevelHost::running(*sc.mode)
                                   ? LevelHost::running(*sc.mode)
                                   : h;
            return owner->part(Part::FieldObject, s.index);
        }
        default:
            return nullptr;
    }
}

// Gate animators belong to the host, while the Anim list comes with the scope; either one may be
// absent, which gives nullptr.
fw::Animator* animatorOf(const Step& s, const Scope& sc) {
    if (s.target == Target::Gate) return sc.host ? sc.host->gateAnimator(s.index) : nullptr;
    return sc.anims ? item(*sc.anims, s.index) : nullptr;
}

// Carries out one step for both runNow() and run(). Steps whose host or runner is absent from the
// scope do nothing.
void doStep(const Step& s, const Scope& sc) {
    LevelHost* h = sc.host;
    switch (s.verb) {
        case Verb::Wait:
            break;  // only a sequence waits
        case Verb::Show:
            show(objectOf(s, sc));
            break;
        case Verb::Hide:
            hide(objectOf(s, sc));
            break;
        case Verb::CameraOn:
        case Verb::CameraOff:
            if (h) drivingCamera(h->part(Part::DrivingCamera), s.verb == Verb::CameraOn);
            break;
        case Verb::Scenery:
            if (h) h->scenery(s.index);
            break;
        case Verb::Traffic:
            if (h) h->traffic();
            break;
        case Verb::Panel:
            if (h) h->instructionPanel(s.index);
            break;
        case Verb::Brake:
            if (sc.runner) setDrag(sc.runner->obj(), 10.0f);
            break;
        case Verb::Release:
            // Sets the drag to zero, whatever it was before the brake step.
            if (sc.runner) setDrag(sc.runner->obj(), 0.0f);
            break;
        case Verb::Place:
            if (h) placeAt(h->vehicle(), h->part(Part::Marker, s.index));
            break;
        case Verb::Enable:
        case Verb::Disable:
            enable(animatorOf(s, sc), s.verb == Verb::Enable);
            break;
        case Verb::Animate:
            setAnimator(objectOf(s, sc), true);
            break;
        case Verb::ChaseDistance:
            if (h) setChaseDistance(h->part(Part::ChaseRig), static_cast<float>(s.value));
            break;
        case Verb::ChaseHeight:
            if (h) setChaseHeight(h->part(Part::ChaseRig), static_cast<float>(s.value));
            break;
        case Verb::PassThrough:
            if (fw::Collider* box = boxCollider(objectOf(s, sc))) box->setEnabled(false);
            break;
        case Verb::Destroy:
            if (sc.point) fw::destroy(sc.point);
            break;
        case Verb::Complete:
            // The ending is started on the runner and not awaited, so steps listed after
            // "complete" go on without waiting for it to end.
            if (h && sc.runner) sc.runner->startSequence(h->complete());
            break;
    }
}

}  // namespace

// A wait in the list is passed over here, and the steps around it run back to back.
void runNow(const std::vector<Step>& steps, const Scope& scope) {
    for (const Step& s : steps) doStep(s, scope);
}

// Both parameters are taken by value because the sequence outlives the call: FieldChanger::win()
// passes a temporary list and a local scope, and references to them would dangle after the first
// wait. The pointers inside the scope are not owned by it.
fw::Sequence run(std::vector<Step> steps, Scope scope) {
    for (const Step& s : steps) {
        if (s.verb != Verb::Wait) {
            doStep(s, scope);
            continue;
        }
        co_await fw::wait(s.value);
        // The manager may have left or been replaced during the wait, so the host is looked up
        // again before the next step uses it. With none running, the remaining steps are dropped.
        // Without followRunning the host given at the start is kept throughout.
        if (scope.followRunning) {
            scope.host = scope.mode ? LevelHost::running(*scope.mode) : nullptr;
            if (!scope.host) co_return;
        }
    }
}

}  // namespace levelsteps
