// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ScenarioRunner.hpp"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/Boot.hpp"
#include "app/ScenarioRun.hpp"
#include "app/ScenarioTokens.hpp"
#include "app/SceneWatch.hpp"
#include "app/SoundTap.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/FileRead.hpp"
#include "platform/core/Process.hpp"
#include "services/UiInput.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/store/SavedPrefs.hpp"
#include "platform/ui/Widgets.hpp"
#include "services/GameSound.hpp"
#include "state/ChosenVolume.hpp"

namespace fw::scenario {

namespace {

// Plays a scenario against the headless engine, one line of text at a time. runScenario reads a
// file and hands its text to runScenarioText, which boots the game if asked, attaches the recorder
// and the scene watch, and gives the stream to ScenarioRun::run. There each line becomes a step
// that either acts on the engine or checks a value and is counted. Steps that need game time go
// through frames(), which also feeds the recorder and reports failed scene loads. Errors travel as
// exceptions up to run(), which prints them and stops, while a failed expect lets the run go on.
constexpr double kFrame = 1.0 / 60.0;
// Long enough for any level; a typo of a few zeros must not hang a test run for hours.
constexpr double kMaxSeconds = 24.0 * 3600.0;

// Rounds up, so a wait is never shorter than asked: 0.51 s is 30.6 frames and becomes 31. The
// small subtraction keeps a product that lands a hair above a whole number from costing an extra
// frame.
long long framesFor(double seconds) {
    return static_cast<long long>(std::ceil(seconds * 60.0 - 1e-9));
}

// Steps that act on an object go through here, so that one outside the loaded scene, or any object
// while no scene is loaded, stops the run instead of being acted on.
SceneObject& liveObject(const Value& v, const std::string& what) {
    SceneObject& o = objectOf(v, what);
    Scene* s = engine().scene();
    if (!s || o.scene() != s)
        throw RunError(what + " (" + o.name + ") is not an object of the loaded scene");
    return o;
}

Collider& colliderOf(SceneObject& o, const std::string& what) {
    Collider* c = o.getInChildren<Collider>();
    if (!c) throw RunError(what + " (" + o.path() + ") has no collider on it or below it");
    return *c;
}

}  // namespace

// The tolerance is absolute for expected values up to 1 and relative above that. With 0.0001, an
// expected 0.5 allows a difference of 0.0001 and an expected 2000 allows 0.2. A NaN on either side
// never counts as equal.
bool nearlyEqual(double found, double expected, double tolerance) {
    return std::abs(found - expected) <= tolerance * std::max(1.0, std::abs(expected));
}

// A reference is resolved anew at each call, so it gives the state of the game at the moment the
// step runs; a literal was fixed when the line was parsed.
Value ScenarioRun::eval(const Arg& a) const {
    return a.isRef ? resolve(a.ref, vars_) : a.literal;
}

double ScenarioRun::number(const Arg& a, const char* what) const {
    Value v = eval(a);
    if (v.kind != Value::Kind::Number)
        throw RunError(std::string(what) + ": " + a.text + " is " + kindName(v.kind) +
                       ", not a number");
    return v.number;
}

int ScenarioRun::integer(const Arg& a, const char* what, long long min, long long max) const {
    Value v = eval(a);
    // Whole numbers pass whatever way they were computed: 3.0 is accepted, 2.5 is not. NaN differs
    // from itself and is refused here too.
    if (v.kind != Value::Kind::Number || v.number != std::trunc(v.number))
        throw RunError(std::string(what) + ": " + a.text + " is " +
                       (v.kind == Value::Kind::Number ? describe(v) : kindName(v.kind)) +
                       ", not an integer");
    // The range is compared as doubles, before the cast below, because casting a double that does
    // not fit an int is undefined. Callers must therefore pass limits that lie within int.
    if (v.number < static_cast<double>(min) || v.number > static_cast<double>(max))
        throw RunError(std::string(what) + ": " + formatNumber(v.number) + " is out of range (" +
                       std::to_string(min) + " to " + std::to_string(max) + ")");
    return static_cast<int>(v.number);
}

bool ScenarioRun::boolean(const Arg& a, const char* what) const {
    Value v = eval(a);
    if (v.kind != Value::Kind::Bool)
        throw RunError(std::string(what) + ": " + a.text + " is " + kindName(v.kind) +
                       ", not true or false");
    return v.boolean;
}

std::string ScenarioRun::text(const Arg& a) const {
    Value v = eval(a);
    if (v.kind == Value::Kind::Text) return v.text;
    // A literal number gives back its own text instead of being formatted again; a number that
    // came from a reference is formatted, with its float mark taken into account.
    if (v.kind == Value::Kind::Number) return a.isRef ? formatNumber(v.number, v.isFloat) : a.text;
    throw RunError(a.text + " is " + kindName(v.kind) + ", not a text");
}

void ScenarioRun::frames(long long n) {
    for (long long i = 0; i < n; ++i) {
        engine().frame(kFrame);
        // The hook runs after the frame, so it sees what that frame did, and gets the same time
        // step as the engine.
        if (afterFrame_) afterFrame_(kFrame);
        // Looked at after every frame, so a failed load stops a long wait at once. The message is
        // copied before it is cleared, and clearing keeps it from being reported a second time.
        if (!engine().lastLoadError.empty()) {
            std::string e = engine().lastLoadError;
            engine().lastLoadError.clear();
            throw RunError("a scene load failed: " + e);
        }
    }
}

void ScenarioRun::storeVariable(const std::string& name, const Value& v) {
    Variable var;
    var.value = v;
    // References and lists may point into the loaded scene, so they are tied to it and go stale
    // with it. Numbers, texts and truth values are not tied and stay usable after a scene change.
    if (v.isReference() || v.kind == Value::Kind::List) var.scene = engine().scene();
    // Replaces the whole entry, so storing under a used name also drops the old value's scene and
    // stale mark.
    vars_[name] = std::move(var);
}

// Only compares scene addresses and sets a mark; the references themselves are not followed, and
// the entries stay in the map under their names.
void ScenarioRun::sceneUnloading(const Scene& s) {
    for (auto& [name, var] : vars_)
        if (var.scene == &s) var.stale = true;
}

// Relies on the parser for the number of arguments: a[0], a[1] and a[2] are read without a size
// check, except in Call and Spawn, where one argument is optional. Anything that cannot be done is
// thrown as RunError.
void ScenarioRun::execute(const Step& step) {
    const auto& a = step.args;
    auto& e = engine();
    switch (step.op) {
        case Op::Start: {
            e.lastLoadError.clear();
            try {
                startGame();
            } catch (const std::exception& ex) {
                // Rethrown as RunError so that run() prints it as a step that cannot run, not as a
                // failure inside the game.
                throw RunError(std::string("the start-up scene could not be loaded: ") + ex.what());
            }
            Scene* first = e.scene();
            frames(1);  // the start-up scene's first frame; it asks for the next scene
            // When that frame replaced the scene, the new one gets its first frame as well, so the
            // next step finds it started. Without a change, no extra frame is spent.
            if (e.scene() != first) frames(1);
            return;
        }
        case Op::Scene: {
            std::string name = text(a[0]);
            // An unknown name is refused before anything is requested, so the current scene stays
            // as it is.
            if (e.sceneIndexOf(name) < 0) throw RunError("no scene is called \"" + name + "\"");
            e.lastLoadError.clear();
            Scene* before = e.scene();
            e.requestLoad(name);
            frames(1);  // the load takes effect at the end of this frame
            if (e.scene() == before) throw RunError("scene \"" + name + "\" did not load");
            frames(1);  // its first frame: start-up steps
            return;
        }
        case Op::Frames:
            // The upper limit is the same 24 hours that a wait may last, which makes 5184000
            // frames and fits an int.
            frames(integer(a[0], "frames", 0, framesFor(kMaxSeconds)));
            return;
        case Op::Wait: {
            double s = number(a[0], "wait");
            if (s < 0 || s > kMaxSeconds)
                throw RunError("wait: " + formatNumber(s) + " seconds is out of range (0 to " +
                               formatNumber(kMaxSeconds) + ")");
            // Any wait above zero plays at least one frame, for instance 0.01 s plays one; a wait
            // of 0 plays none.
            frames(framesFor(s));
            return;
        }
        case Op::Memory:
            process().memoryOverrideMB = integer(a[0], "memory", 0, INT_MAX);
            return;
        case Op::Call: {
            Value target = eval(a[0]);
            // A component given directly is used as it is, and the search over its object is
            // skipped.
            Component* c = target.kind == Value::Kind::Component ? target.component : nullptr;
            if (!c) {
                SceneObject& o = objectOf(target, a[0].text);
                // Takes the first component, in the object's own order, whose class has the
                // operation; later ones with the same operation are not called.
                for (auto& comp : o.components())
                    if (comp->info().op(step.word)) {
                        c = comp.get();
                        break;
                    }
                if (!c) throw RunError(a[0].text + " has no script with an operation " + step.word);
            }
            // Checked on the chosen component, so both ways of naming the target, by component or
            // by object, pass the same test.
            liveObject(Value::makeComponent(c), a[0].text);
            // Looked up again because a component named directly has not been tested for the
            // operation yet. The entry also tells which argument kind to convert to.
            const OpInfo* op = c->info().op(step.word);
            if (!op) throw RunError(c->info().name + " has no operation " + step.word);
            const std::string callName = c->info().name + "." + step.word;
            OpArg arg;
            if (op->arg == ArgKind::None) {
                // The target is a[0], so a size above 1 means that the line gave an argument.
                if (a.size() > 1) throw RunError(callName + " takes no argument");
            } else {
                if (a.size() < 2) throw RunError(callName + " needs an argument");
                switch (op->arg) {
                    case ArgKind::Int:
                        arg = integer(a[1], callName.c_str(), INT_MIN, INT_MAX);
                        break;
                    case ArgKind::Float:
                        arg = static_cast<float>(number(a[1], callName.c_str()));
                        break;
                    case ArgKind::String:
                        arg = text(a[1]);
                        break;
                    case ArgKind::None:
                        break;
                }
            }
            // For an operation without an argument, arg is still in its default state here.
            invokeBinding(Binding{c, step.word, arg});
            return;
        }
        case Op::Press: {
            Value v = eval(a[0]);
            SceneObject& o = liveObject(v, a[0].text);
            Button* b = componentOn<Button>(v, a[0].text);
            if (!b) throw RunError(a[0].text + " (" + o.path() + ") has no Button");
            // Calls the button itself, without the pointer routing that Click goes through, so
            // what lies on top of it plays no part.
            b->press();
            return;
        }
        case Op::Click: {
            // At the centre of the object's rectangle, as a player's click there would
            // land: whatever lies on top there takes it.
            constexpr float W = 1280.0f, H = 720.0f;
            SceneObject& o = liveObject(eval(a[0]), a[0].text);
            if (!o.activeInHierarchy()) return;  // not on screen: there is nothing to click
            UiRect r = layoutRect(o, W, H);
            PointerRouter router;
            // The point is the middle of the rectangle: with x 100 and width 200 the click goes to
            // 200. It is routed through the whole scene, not sent to the object.
            router.click(e.scene(), r.x + r.w * 0.5f, r.y + r.h * 0.5f, W, H);
            return;
        }
        case Op::Key:
            pressKey(e.scene(), step.word);
            return;
        case Op::Slide: {
            Value v = eval(a[0]);
            SceneObject& o = liveObject(v, a[0].text);
            Slider* s = componentOn<Slider>(v, a[0].text);
            if (!s) throw RunError(a[0].text + " (" + o.path() + ") has no Slider");
            s->setValue(static_cast<float>(number(a[1], "slide")));
            return;
        }
        case Op::Enter:
        case Op::Stay:
        case Op::Exit: {
            SceneObject& x = liveObject(eval(a[0]), a[0].text);
            SceneObject& y = liveObject(eval(a[1]), a[1].text);
            // Both colliders are found before anything is sent, so a missing one stops the step
            // before either side has been told of a contact.
            Collider& cx = colliderOf(x, a[0].text);
            Collider& cy = colliderOf(y, a[1].text);
            TriggerPhase phase = step.op == Op::Enter  ? TriggerPhase::Enter
                                 : step.op == Op::Stay ? TriggerPhase::Stay
                                                       : TriggerPhase::Exit;
            // Each object receives the other's collider, x first and then y. Nothing is moved and
            // no frame is run.
            Engine::sendTrigger(phase, x, cy);
            Engine::sendTrigger(phase, y, cx);
            return;
        }
        case Op::Spawn: {
            Scene* s = e.scene();
            if (!s) throw RunError("spawn: no scene is loaded");
            std::string tag = text(a[0]);
            // The child count is optional and is 0 when left out.
            int children = a.size() > 1 ? integer(a[1], "spawn", 0, 1000) : 0;
            // The step's word serves as the object's name and, below, as the variable's name.
            auto o = std::make_unique<SceneObject>(step.word);
            o->tag = tag;
            o->add<Collider>().isTrigger = true;
            // Far outside any level and apart from each other, so that the physics step
            // never reports a contact of its own with a spawned object.
            o->setLocalPosition(
                glm::vec3(10000.0f + 100.0f * static_cast<float>(spawned_++), -1000.0f, 10000.0f));
            // Children are numbered from 0: with the word Box and a count of 2 they are called
            // Box_0 and Box_1. They get no collider or tag here.
            for (int i = 0; i < children; ++i)
                o->addChild(std::make_unique<SceneObject>(step.word + "_" + std::to_string(i)));
            // The scene takes ownership, so the reference it returns is used from here on; o is
            // empty after the move.
            SceneObject& live = s->addRoot(std::move(o));
            // Spawning the same word again points the variable at the new object; the earlier one
            // is not removed from the scene by this.
            storeVariable(step.word, Value::makeObject(&live));
            return;
        }
        case Op::Speed: {
            Value v = eval(a[0]);
            SceneObject& o = liveObject(v, a[0].text);
            CarController* car = componentOn<CarController>(v, a[0].text);
            if (!car) throw RunError(a[0].text + " (" + o.path() + ") has no CarController");
            // Negative is reversing, as the controller itself reports it.
            double kmh = number(a[1], "speed");
            car->overrideSpeed(static_cast<float>(kmh));
            return;
        }
        case Op::PointerDown:
            // Only the input state changes in the pointer steps. No frame runs here, so a later
            // step has to advance time before a frame can react to it.
            e.input.pointerHeld = true;
            e.input.pointerWentDown = true;
            return;
        case Op::PointerUp:
            e.input.pointerHeld = false;
            e.input.pointerWentUp = true;
            return;
        case Op::PointerMove:
            e.input.mouseX = static_cast<float>(number(a[0], "pointer move"));
            return;
        case Op::SetPrefInt:
            SavedPrefs::instance().setInt(text(a[0]),
                                          integer(a[1], "set pref int", INT_MIN, INT_MAX));
            return;
        case Op::SetPrefFloat: {
            double v = number(a[1], "set pref float");
            // The limit lies just below the largest float, about 3.4028e38, so the cast below
            // stays within range.
            if (std::abs(v) > 3.4e38)
                throw RunError("set pref float: " + formatNumber(v) + " is too large");
            SavedPrefs::instance().setFloat(text(a[0]), static_cast<float>(v));
            return;
        }
        case Op::SetStatic: {
            // The selector is used unresolved, since it names a place to write to and not a value
            // to read.
            const Selector& sel = a[0].ref;
            const ClassInfo* info = ClassRegistry::instance().find(sel.name);
            if (!info) throw RunError(sel.text + ": no class is called " + sel.name);
            const StaticInfo* st = info->staticField(sel.field);
            if (!st)
                throw RunError(sel.text + ": " + sel.name + " has no static field " + sel.field);
            // The address carries no type, so the kind alone picks the cast. A field registered
            // with a kind that differs from its real type would be written wrongly.
            switch (st->kind) {
                case FieldKind::Int:
                    *static_cast<int*>(st->address) = integer(a[1], "set static", INT_MIN, INT_MAX);
                    return;
                case FieldKind::Float:
                    *static_cast<float*>(st->address) =
                        static_cast<float>(number(a[1], "set static"));
                    return;
                case FieldKind::Bool:
                    *static_cast<bool*>(st->address) = boolean(a[1], "set static");
                    return;
                case FieldKind::String:
                    *static_cast<std::string*>(st->address) = text(a[1]);
                    return;
                default:
                    throw RunError(sel.text + " is a " + fieldKindName(st->kind) +
                                   "; only numbers, truth values and texts can be set");
            }
        }
        case Op::Let: {
            Value v = eval(a[0]);
            // Without an operator the value is stored unchanged, whatever its kind; with one, both
            // sides must be numbers.
            if (step.arith) {
                if (v.kind != Value::Kind::Number)
                    throw RunError("let: " + a[0].text + " is " + kindName(v.kind) +
                                   ", so nothing can be added to it");
                Value rhs = eval(a[1]);
                if (rhs.kind != Value::Kind::Number)
                    throw RunError("let: " + a[1].text + " is " + kindName(rhs.kind) +
                                   ", not a number");
                double r = step.arith == '+' ? v.number + rhs.number : v.number - rhs.number;
                // The result is an integer only when both sides are, and a float when either is: 2
                // + 3 stays an integer, while adding 0.5 to 2 does not.
                v = Value::makeNumber(r, v.isInt && rhs.isInt, v.isFloat || rhs.isFloat);
            }
            // Stores the value as read now; later changes in the game do not alter a stored
            // number.
            storeVariable(step.word, v);
            return;
        }
        case Op::Drive: {
            double throttle = number(a[0], "drive");
            double steer = number(a[1], "drive");
            double seconds = number(a[2], "drive");
            if (throttle < -1 || throttle > 1 || steer < -1 || steer > 1)
                throw RunError("drive: throttle and steer go from -1 to 1");
            if (seconds < 0 || seconds > kMaxSeconds)
                throw RunError("drive: " + formatNumber(seconds) + " seconds is out of range");
            Scene* s = e.scene();
            if (!s) throw RunError("drive: no scene is loaded");
            SceneObject* player = nullptr;
            s->forEachObject([&](SceneObject& o) {
                if (o.tag != "Player") return;
                // The first tagged object is kept until an active one turns up, and then that one
                // stays. With an inactive A followed by active B and C, B is chosen; if none is
                // active, A is.
                if (!player || (!player->activeInHierarchy() && o.activeInHierarchy())) player = &o;
            });
            if (!player)
                throw RunError("drive: no object is tagged \"Player\" in the loaded scene");
            // A controller on the player itself wins over one further down.
            CarController* car = player->get<CarController>();
            if (!car) car = player->getInChildren<CarController>();
            if (!car)
                throw RunError("drive: the player (" + player->path() + ") has no CarController");
            long long n = framesFor(seconds);
            // The car belongs to scene s, so the loop ends as soon as another scene is loaded,
            // even with time left; touching the car after that would follow a dangling pointer.
            for (long long i = 0; i < n && e.scene() == s; ++i) {
                // Physics runs early in the frame, so inputs set before it count for the
                // whole frame, whatever the on-screen controls write later in it.
                car->throttle = static_cast<float>(throttle);
                car->steer = static_cast<float>(steer);
                car->brake = 0.0f;
                frames(1);
            }
            // The controls are released only while the car's scene is still loaded, for the same
            // reason. Otherwise the last throttle would stay set after the step.
            if (e.scene() == s) {
                car->throttle = 0.0f;
                car->steer = 0.0f;
            }
            return;
        }
        default:
            break;  // checks are run by check()
    }
}

void ScenarioRun::finishLine(const Step& step) {
    if (!step.isExpect) return;
    CheckResult r = check(step);
    if (r.holds) {
        ++passed_;
        return;
    }
    // A failed check is counted and printed but not thrown, so the lines after it still run.
    ++failed_;
    out_ << name_ << ":" << step.line << ": " << step.code << ": expected " << r.expected
         << ", found " << r.found << "\n";
}

// Prints the same closing line as a normal run, so readers of the output find it in both cases.
int ScenarioRun::abort(const std::string& message) {
    out_ << name_ << ": " << message << "\n";
    out_ << passed_ << " passed, " << failed_ << " failed\n";
    return 2;
}

int ScenarioRun::run(std::istream& in) {
    std::string text;
    int lineNo = 0;
    int status = 0;
    while (std::getline(in, text)) {
        ++lineNo;
        // The two scenario error types are caught ahead of std::exception, so that the general
        // handler is left with what the game itself threw.
        try {
            std::optional<Step> step = parseLine(text, lineNo);
            // A line without a step is skipped, but it was counted above, so reported numbers
            // match the text.
            if (!step) continue;
            // Drops an error left from before, so it is not blamed on this step.
            engine().lastLoadError.clear();
            if (step->isExpect) {
                finishLine(*step);
            } else {
                execute(*step);
                // A load that a script asked for by a name that loads nothing fails at once.
                if (!engine().lastLoadError.empty())
                    throw RunError("a scene load failed: " + engine().lastLoadError);
            }
        } catch (const SyntaxError& ex) {
            out_ << name_ << ":" << lineNo << ": does not parse: " << ex.what() << "\n";
            status = 2;
        } catch (const RunError& ex) {
            out_ << name_ << ":" << lineNo << ": cannot run: " << ex.what() << "\n";
            status = 2;
        } catch (const std::exception& ex) {
            out_ << name_ << ":" << lineNo << ": the game failed: " << ex.what() << "\n";
            status = 2;
        }
        // Later steps build on the state that earlier ones left, so the run ends at the first
        // error.
        if (status == 2) break;
    }
    // getline ends the loop both at the end of the input and on a read error; bad() tells the two
    // apart.
    if (status != 2 && in.bad()) {
        out_ << name_ << ": reading stopped after line " << lineNo << "\n";
        status = 2;
    }
    out_ << passed_ << " passed, " << failed_ << " failed\n";
    if (status == 2) return 2;
    return failed_ > 0 ? 1 : 0;
}

}  // namespace fw::scenario

namespace fw {

namespace {

// A new folder for one run's saved values, removed afterwards. Its name carries the
// run's process id, so that the folders of runs that were killed (and never got to
// remove theirs) are recognised and removed by the next run.
constexpr const char* kTempPrefix = "fieldwork-scenario-";

void removeLeftoversOfDeadRuns(const std::filesystem::path& tmp) {
    std::error_code ec;
    // The error code form does not throw on file system errors: a folder that cannot be listed
    // just ends the loop, and the run goes on.
    for (std::filesystem::directory_iterator it(tmp, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(kTempPrefix, 0) != 0) continue;
        // fieldwork-scenario-PID-XXXXXX; older names without a pid are left alone.
        const std::string rest = name.substr(std::strlen(kTempPrefix));
        const auto dash = rest.find('-');
        // The part before the dash must be one to nine digits, which keeps the conversion below
        // from overflowing. For "fieldwork-scenario-4242-ab12cd" the dash is at 4 and the pid is
        // 4242.
        if (dash == std::string::npos || dash == 0 || dash > 9 ||
            rest.find_first_not_of("0123456789") != dash)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(rest.substr(0, dash)));
        // Signal 0 delivers nothing and only asks whether the process exists. ESRCH alone means
        // that it does not; a refusal for lack of permission means it is alive. Pid 0 is excluded
        // because kill would address the caller's own process group.
        if (pid <= 0 || ::kill(pid, 0) == 0 || errno != ESRCH) continue;  // alive, or not ours
        struct stat st {};
        // lstat does not follow links, so a link with a matching name is not taken for a folder
        // and stays, as does a folder of another user.
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_uid != ::getuid())
            continue;
        // A separate code, because the loop stops on ec and one folder that cannot be removed must
        // not end the clean-up.
        std::error_code ignored;
        std::filesystem::remove_all(it->path(), ignored);
    }
}

// Owns the folder from construction to destruction. Copying is disabled because two owners would
// each remove the same folder.
class TempFolder {
  public:
    TempFolder() {
        const std::filesystem::path tmp = std::filesystem::temp_directory_path();
        removeLeftoversOfDeadRuns(tmp);
        std::string pattern =
            (tmp / (kTempPrefix + std::to_string(::getpid()) + "-XXXXXX")).string();
        // mkdtemp replaces the six X characters in place, so it needs the writable buffer, and
        // pattern holds the real path afterwards.
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder for saved values: " +
                                     std::string(std::strerror(errno)));
        path_ = pattern;
    }
    ~TempFolder() {
        // Failure to remove the folder is ignored, as a destructor must not throw; the next run
        // can pick up what is left.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace

int runScenarioText(std::istream& text, const std::string& name, std::ostream& out,
                    const ScenarioOptions& options) {
    scenario::ScenarioRun run(name, out);
    std::ostream& warn = options.warnings ? *options.warnings : std::cerr;
    // Declared outside the boot block so that the folder lasts until the function returns, after
    // the saved values have been closed.
    std::unique_ptr<TempFolder> temp;
    int status = 0;
    if (options.boot) {
        try {
            BootOptions boot;
            boot.assetDir = options.assetDir;
            boot.memoryMB = options.memoryMB;
            if (options.dataDir.empty()) {
                temp = std::make_unique<TempFolder>();
                boot.dataDir = temp->path();
            } else {
                boot.dataDir = options.dataDir;
            }
            for (const std::string& w : bootGame(boot)) warn << "fieldwork: " << w << "\n";
        } catch (const std::exception& ex) {
            // Booting may have failed with the saved values already open, so they are closed
            // before the temporary folder goes away.
            SavedPrefs::instance().close();
            return run.abort(std::string("cannot start the game: ") + ex.what());
        }
    }
    // Applies also when nothing was booted, so a caller's own scene starts with the same memory
    // figure.
    process().memoryOverrideMB = options.memoryMB;
    std::unique_ptr<SoundTap> sound;
    if (!options.recordAudio.empty()) {
        sound = std::make_unique<SoundTap>(options.assetDir, options.recordAudio, warn);
        if (!sound->recorder.ok()) {
            if (options.boot) SavedPrefs::instance().close();
            return run.abort(sound->recorder.error());
        }
        // Holds sound by reference. The hook is called only from frames(), inside run.run() below,
        // while sound still exists.
        run.afterEachFrame([&sound](double dt) { sound->frame(dt); });
    }
    {
        // The block limits the watch to the run and the reset, and run, which its callback refers
        // to, outlives it.
        SceneWatch watch(nullptr, [&run](Scene& s) { run.sceneUnloading(s); });
        status = run.run(text);
        if (options.boot) resetProcess();  // unloads the scene while the watch still hears it
    }
    if (sound) {
        // Finishing can fail too, so ok() is asked again afterwards. Such a failure raises the
        // status to 2 even if every check passed.
        sound->recorder.finish();
        if (!sound->recorder.ok()) {
            out << sound->recorder.error() << "\n";
            status = std::max(status, 2);
        }
    }
    if (options.boot) SavedPrefs::instance().close();
    return status;
}

int runScenario(const std::filesystem::path& file, std::ostream& out,
                const ScenarioOptions& options) {
    std::istringstream in;
    try {
        // The file is read completely before anything boots, so an unreadable one costs no
        // start-up and returns 2 with zero counts.
        in.str(readWholeFile(file, FileKind::Scenario));
    } catch (const FileReadError& e) {
        out << file.string() << ": cannot read the scenario file: " << e.reason
            << "\n0 passed, 0 failed\n";
        return 2;
    }
    return runScenarioText(in, file.string(), out, options);
}

}  // namespace fw
