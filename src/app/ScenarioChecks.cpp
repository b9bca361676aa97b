// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of the scenario language: each reads one piece of game state and says what
// it expected and what it found.
#include <glm/gtc/quaternion.hpp>

#include <climits>
#include <cmath>

#include "app/ScenarioRun.hpp"
#include "platform/core/Components.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Notices.hpp"
#include "platform/core/Process.hpp"
#include "platform/kits/PathFollower.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/RigidBody.hpp"
#include "platform/store/SavedPrefs.hpp"
#include "platform/ui/Widgets.hpp"
#include "services/AdService.hpp"
#include "services/CourseGuidance.hpp"
#include "services/GhostRun.hpp"

namespace fw::scenario {

namespace {

// Answers one expect step of a scenario by reading engine state and returning a CheckResult with
// the verdict and the expected and found texts. ScenarioRun::check switches on step.op, evaluates
// the arguments and hands them to the compare helpers, which write both texts. Two kinds of
// trouble are kept apart: a component that is absent becomes a failed result through need and
// notAvailable, while a step that asks something meaningless, such as an unknown scene or a value
// of the wrong kind, throws RunError. The argument positions are those parseLine leaves once it
// has moved keywords into step.word.
CheckResult result(bool holds, std::string expected, std::string found) {
    return CheckResult{holds, std::move(expected), std::move(found)};
}

std::string boolText(bool b) {
    return b ? "true" : "false";
}

CheckResult compareBool(bool found, bool expected) {
    return result(found == expected, boolText(expected), boolText(found));
}

// foundIsFloat affects just how the found number is printed; the verdict comes from nearlyEqual
// and the tolerance alone.
CheckResult compareNumber(double found, double expected, double tolerance, bool foundIsFloat) {
    return result(nearlyEqual(found, expected, tolerance), formatNumber(expected),
                  formatNumber(found, foundIsFloat));
}

// The check names a component that is not there: the question cannot be answered.
CheckResult notAvailable(std::string expected, const std::string& why) {
    // The verdict is false whatever was wanted. Asking that a camera be disabled on an object with
    // no Camera therefore fails with the reason, instead of passing because nothing is enabled
    // there.
    return result(false, std::move(expected), "not available (" + why + ")");
}

// Looks up the component and, when there is none, returns null and fills why with the text that
// the caller passes on to notAvailable. On success why is left untouched. className serves the
// message alone, so it has to be kept in step with T by hand.
template <class T>
T* need(const Value& v, const Arg& a, const char* className, std::string& why) {
    T* c = componentOn<T>(v, a.text);
    if (!c) why = "no " + std::string(className) + " on " + objectOf(v, a.text).path();
    return c;
}

// Rounds each part to three decimals so that float noise stays out of messages: 0.1f widens to
// about 0.1000000015, becomes 100 after scaling and rounding, and prints as 0.1.
std::string vecText(const glm::vec3& v) {
    auto r = [](float x) {
        return formatNumber(std::round(static_cast<double>(x) * 1000.0) / 1000.0);
    };
    return "(" + r(v.x) + ", " + r(v.y) + ", " + r(v.z) + ")";
}

// Serves messages only. glm::eulerAngles gives radians, hence the conversion, and one orientation
// can be written as several Euler triples, which is why ExpectAt judges by the quaternions and not
// by this text.
std::string placeText(const SceneObject& o) {
    glm::vec3 euler = glm::degrees(glm::eulerAngles(o.worldRotation()));
    return "position " + vecText(o.worldPosition()) + " rotation " + vecText(euler);
}

// The one chase camera of the loaded scene: the active one if several exist.
ChaseCamera* chaseCamera(std::string& why) {
    Scene* s = engine().scene();
    if (!s) {
        why = "no scene is loaded";
        return nullptr;
    }
    // Both lists are needed: active decides when several cameras exist, and all lets a lone
    // inactive camera still be read and tells the two error texts apart.
    std::vector<ChaseCamera*> all, active;
    s->forEachObject([&](SceneObject& o) {
        if (auto* c = o.get<ChaseCamera>()) {
            all.push_back(c);
            if (o.activeInHierarchy()) active.push_back(c);
        }
    });
    // One active camera wins however many inactive ones there are. With none active, a single
    // inactive one is taken. Two active ones, or two inactive ones with none active, are ambiguous
    // and end in null with a reason.
    if (active.size() == 1) return active.front();
    if (active.empty() && all.size() == 1) return all.front();
    why = all.empty() ? "no ChaseCamera in the loaded scene"
                      : "more than one ChaseCamera in the loaded scene";
    return nullptr;
}

// Scans the saved entries for the key and returns an empty text when it is absent. The pref checks
// compare the result with these exact phrases, so rewording them here would silently drop the
// extra note from failure messages.
std::string prefKind(const std::string& key) {
    for (const auto& e : SavedPrefs::instance().all())
        if (e.key == key) return e.isFloat ? "a float" : "an integer";
    return "";
}

// Picks the comparison from the pair of kinds. A pair that no branch accepts, such as the number 1
// against the text "1", leaves holds false and so fails the check rather than stopping the run; a
// list on either side throws.
CheckResult compareValues(const Value& got, const Value& want) {
    using K = Value::Kind;
    if (got.kind == K::List || want.kind == K::List)
        throw RunError("a whole list cannot be compared; name an entry [N] or its .size");
    bool holds = false;
    if (got.kind == K::Number && want.kind == K::Number) {
        // Two integers must match exactly, so large neighbouring values stay distinct. As soon as
        // one side is not an integer the tolerance of nearlyEqual applies.
        holds = (got.isInt && want.isInt) ? got.number == want.number
                                          : nearlyEqual(got.number, want.number);
    } else if (got.kind == K::Bool && want.kind == K::Bool) {
        holds = got.boolean == want.boolean;
    } else if (got.kind == K::Text && want.kind == K::Text) {
        holds = got.text == want.text;
    } else if (got.kind == K::Material && want.kind == K::Material) {
        holds = got.material == want.material;
    } else if (got.kind == K::Component && want.kind == K::Component) {
        // Two components are compared by identity, so two different scripts on the same object do
        // not match. This branch has to stay ahead of the reference branch below, which would
        // compare just their objects and call them equal.
        holds = got.component == want.component;
    } else if (got.kind == K::Template && want.kind == K::Template) {
        holds = got.templ == want.templ;
    } else if (got.isReference() && want.isReference() && got.kind != K::Material &&
               want.kind != K::Material) {
        holds = got.objectOrNull() == want.objectOrNull();  // an object and a script on it
    }
    return result(holds, describe(want), describe(got));
}

}  // namespace

// The indexes into a are not checked here; they rely on parseLine having enforced the argument
// count and removed keywords. For expect enabled the line reads selector, kind, boolean, yet the
// boolean is a[1]. In most cases the wanted value is read before the component is looked up, so
// that a failure can still print it.
CheckResult ScenarioRun::check(const Step& step) {
    const auto& a = step.args;
    auto& e = engine();
    std::string why;
    switch (step.op) {
        case Op::ExpectScene: {
            std::string name = text(a[0]);
            int idx = e.sceneIndexOf(name);
            // A name that the scene list does not know is a mistake in the scenario, so it throws.
            // A known scene that is not the loaded one is an ordinary failed check.
            if (idx < 0) throw RunError("no scene is called \"" + name + "\"");
            Scene* s = e.scene();
            if (!s) return result(false, "\"" + name + "\"", "no scene loaded");
            // Compares list indexes, not names. Since idx is at least 0 here, a scene with a
            // negative buildIndex starts out as false and can hold only through the name loop
            // below.
            bool holds = s->buildIndex == idx;
            if (s->buildIndex < 0)  // a scene built in code: known only by its name
                for (const auto& n : e.sceneList()[idx].names) holds = holds || n == s->name;
            return result(holds, "\"" + name + "\"", "\"" + s->name + "\"");
        }
        case Op::ExpectActive:
            // Reads the object's own flag through activeSelf, unlike chaseCamera and the compass
            // check, which ask activeInHierarchy. The two arguments are evaluated in an order C++
            // leaves open, so neither may depend on the other.
            return compareBool(objectOf(eval(a[0]), a[0].text).activeSelf(),
                               boolean(a[1], "expect active"));
        case Op::ExpectEnabled: {
            Value v = eval(a[0]);
            bool want = boolean(a[1], "expect enabled");
            Component* c = nullptr;
            // The last branch takes any remaining word as pathfollower. That works because
            // parseLine admits just four kinds; a fifth kind added there needs its own branch
            // here.
            if (step.word == "camera")
                c = need<Camera>(v, a[0], "Camera", why);
            else if (step.word == "animator")
                c = need<Animator>(v, a[0], "Animator", why);
            else if (step.word == "collider")
                c = need<Collider>(v, a[0], "Collider", why);
            else
                c = need<PathFollower>(v, a[0], "PathFollower", why);
            if (!c) return notAvailable(boolText(want), why);
            return compareBool(c->enabled(), want);
        }
        case Op::ExpectText: {
            Value v = eval(a[0]);
            // The quotes are added before the comparison and to both sides, so they do not change
            // the verdict: it is an exact, case-sensitive match of the whole text, and the same
            // string doubles as the message.
            std::string want = "\"" + text(a[1]) + "\"";
            auto* label = need<TextLabel>(v, a[0], "TextLabel", why);
            if (!label) return notAvailable(want, why);
            return result("\"" + label->text + "\"" == want, want, "\"" + label->text + "\"");
        }
        case Op::ExpectFill: {
            Value v = eval(a[0]);
            double want = number(a[1], "expect fill");
            auto* img = need<Image>(v, a[0], "Image", why);
            if (!img) return notAvailable(formatNumber(want), why);
            double got = img->fillAmount();
            // The difference is absolute and the limit itself still passes. A NaN fill amount
            // fails, because a comparison with NaN is false.
            return result(std::abs(got - want) <= kValueTolerance, formatNumber(want),
                          formatNumber(got, true));
        }
        case Op::ExpectInteractable: {
            Value v = eval(a[0]);
            bool want = boolean(a[1], "expect interactable");
            auto* b = need<Button>(v, a[0], "Button", why);
            if (!b) return notAvailable(boolText(want), why);
            return compareBool(b->interactable, want);
        }
        case Op::ExpectSlider: {
            Value v = eval(a[0]);
            double want = number(a[1], "expect slider");
            auto* s = need<Slider>(v, a[0], "Slider", why);
            if (!s) return notAvailable(formatNumber(want), why);
            double got = s->value();
            return result(std::abs(got - want) <= kValueTolerance, formatNumber(want),
                          formatNumber(got, true));
        }
        case Op::ExpectPrefInt: {
            std::string key = text(a[0]);
            int want = integer(a[1], "expect pref int", INT_MIN, INT_MAX);
            int got = SavedPrefs::instance().getInt(key);
            std::string found = std::to_string(got);
            // The verdict rests on getInt alone. The stored type is looked up after a mismatch,
            // just to explain it in the message.
            if (got != want && prefKind(key) == "a float") found += " (the key holds a float)";
            return result(got == want, std::to_string(want), found);
        }
        case Op::ExpectPrefFloat: {
            std::string key = text(a[0]);
            double want = number(a[1], "expect pref float");
            // The stored float is widened to double for the comparison, so 0.1 reads back as about
            // 0.1000000015; the tolerance absorbs that difference.
            float got = SavedPrefs::instance().getFloat(key);
            CheckResult r = compareNumber(got, want, kValueTolerance, true);
            if (!r.holds && prefKind(key) == "an integer") r.found += " (the key holds an integer)";
            return r;
        }
        case Op::ExpectValue:
            return compareValues(eval(a[0]), eval(a[1]));
        case Op::ExpectTimescale:
            return compareNumber(timeScale(), number(a[0], "expect timescale"), kValueTolerance,
                                 true);
        case Op::ExpectVolume:
            return compareNumber(masterVolume(), number(a[0], "expect volume"), kValueTolerance,
                                 true);
        case Op::ExpectAudiopause:
            return compareBool(process().masterPause, boolean(a[0], "expect audiopause"));
        case Op::ExpectQuality: {
            int want = integer(a[0], "expect quality", INT_MIN, INT_MAX);
            return result(qualityLevel() == want, std::to_string(want),
                          std::to_string(qualityLevel()));
        }
        case Op::ExpectFarclip: {
            Value v = eval(a[0]);
            double want = number(a[1], "expect farclip");
            auto* cam = need<Camera>(v, a[0], "Camera", why);
            if (!cam) return notAvailable(formatNumber(want), why);
            return compareNumber(cam->farClip, want, kValueTolerance, true);
        }
        case Op::ExpectSky: {
            Value v = eval(a[0]);
            // The kind is tested first because v.material is meaningful for a material value
            // alone. Another kind is a scenario mistake and throws, whereas a missing scene below
            // is a failed check.
            if (v.kind != Value::Kind::Material)
                throw RunError(a[0].text + " is " + kindName(v.kind) + ", not a material");
            Scene* s = e.scene();
            if (!s) return notAvailable(describe(v), "no scene is loaded");
            Value sky = Value::makeMaterial(s->sky);
            return result(s->sky == v.material, describe(v), describe(sky));
        }
        case Op::ExpectDrag: {
            Value v = eval(a[0]);
            double want = number(a[1], "expect drag");
            auto* rb = need<RigidBody>(v, a[0], "RigidBody", why);
            if (!rb) return notAvailable(formatNumber(want), why);
            return compareNumber(rb->drag, want, kValueTolerance, true);
        }
        case Op::ExpectKinematic: {
            Value v = eval(a[0]);
            bool want = boolean(a[1], "expect kinematic");
            auto* rb = need<RigidBody>(v, a[0], "RigidBody", why);
            if (!rb) return notAvailable(boolText(want), why);
            return compareBool(rb->isKinematic(), want);
        }
        // Both checks share one body as they differ in the field read and in the label passed to
        // number. They take no selector, so chaseCamera has to find a single candidate, and its
        // reason is reported when it cannot.
        case Op::ExpectDistance:
        case Op::ExpectHeight: {
            double want =
                number(a[0], step.op == Op::ExpectDistance ? "expect distance" : "expect height");
            ChaseCamera* cam = chaseCamera(why);
            if (!cam) return notAvailable(formatNumber(want), why);
            float got = step.op == Op::ExpectDistance ? cam->distance : cam->height;
            return compareNumber(got, want, kValueTolerance, true);
        }
        case Op::ExpectMaxspeed: {
            Value v = eval(a[0]);
            double want = number(a[1], "expect maxspeed");
            auto* car = need<CarController>(v, a[0], "CarController", why);
            if (!car) return notAvailable(formatNumber(want), why);
            return compareNumber(car->maxSpeed, want, kValueTolerance, true);
        }
        case Op::ExpectInstances: {
            Value v = eval(a[0]);
            if (v.kind != Value::Kind::Template)
                throw RunError(a[0].text + " is " + kindName(v.kind) + ", not a template");
            int want = integer(a[1], "expect instances", 0, INT_MAX);
            // The count stays 0 when no scene is loaded, so expecting 0 instances holds then too.
            int got = 0;
            if (Scene* s = e.scene())
                s->forEachObject([&](SceneObject& o) {
                    // Counts objects whose madeFrom is this very template. There is no test for
                    // being active, so inactive objects that the walk visits are counted as well.
                    if (o.madeFrom() == v.templ) ++got;
                });
            return result(got == want, std::to_string(want), std::to_string(got));
        }
        case Op::ExpectAt: {
            const SceneObject& o = objectOf(eval(a[0]), a[0].text);
            const SceneObject& other = objectOf(eval(a[1]), a[1].text);
            float dist = glm::length(o.worldPosition() - other.worldPosition());
            // A quaternion and its negative describe the same rotation, so the sign is dropped.
            // The cap at 1 guards against rounding: acos of a value just above 1 is NaN, and the
            // angle test would then fail for two equal rotations.
            float dot =
                std::min(1.0f, std::abs(glm::dot(o.worldRotation(), other.worldRotation())));
            // The dot product of two unit quaternions is the cosine of half the angle between
            // them, hence the factor 2: a quarter turn gives 0.7071, acos gives 45 degrees, and
            // the result is 90.
            float angle = glm::degrees(2.0f * std::acos(dot));
            // Both limits must be met, 0.05 units in world space and 1 degree, each inclusive. The
            // second object is the yardstick, so its place is printed as the expected one.
            return result(dist <= 0.05f && angle <= 1.0f, placeText(other), placeText(o));
        }
        case Op::ExpectPlaying: {
            Value v = eval(a[0]);
            bool want = boolean(a[1], "expect playing");
            auto* src = need<AudioSource>(v, a[0], "AudioSource", why);
            if (!src) return notAvailable(boolText(want), why);
            return compareBool(src->isPlaying(), want);
        }
        case Op::ExpectAnimbool: {
            Value v = eval(a[0]);
            std::string param = text(a[1]);
            bool want = boolean(a[2], "expect animbool");
            auto* anim = need<Animator>(v, a[0], "Animator", why);
            if (!anim) return notAvailable(boolText(want), why);
            return compareBool(anim->getBool(param), want);
        }
        case Op::ExpectExists: {
            bool want = boolean(a[1], "expect exists");
            const Arg& sel = a[0];
            // A variable whose scene was unloaded is answered from its stale mark, before eval
            // touches it. Only the root is looked at, so a longer selector starting at such a
            // variable gets the same answer. An unknown name falls through to eval.
            if (sel.isRef && sel.ref.root == Selector::Root::Variable) {
                auto it = vars_.find(sel.ref.name);
                if (it != vars_.end() && it->second.stale)
                    return result(!want, boolText(want), "false (its scene was unloaded)");
            }
            return compareBool(!objectOf(eval(sel), sel.text).destroyed(), want);
        }
        case Op::ExpectBanner: {
            bool want = boolean(a[0], "expect banner");
            auto& ads = AdService::instance();
            // The last branch stands for bottomleft, which is the one word left after parseLine
            // has checked the keyword.
            bool got = step.word == "top"       ? ads.topShown()
                       : step.word == "topleft" ? ads.topLeftShown()
                                                : ads.bottomLeftShown();
            return compareBool(got, want);
        }
        case Op::ExpectInterstitials: {
            int want = integer(a[0], "expect interstitials", 0, INT_MAX);
            int got = AdService::instance().interstitialsRequested();
            return result(got == want, std::to_string(want), std::to_string(got));
        }
        case Op::ExpectInterstitialsShown: {
            int want = integer(a[0], "expect interstitials shown", 0, INT_MAX);
            int got = AdService::instance().interstitialsShown();
            return result(got == want, std::to_string(want), std::to_string(got));
        }
        case Op::ExpectNotice: {
            // The notice on screen now (the newest one when several show); "" stands for no notice
            // at all.
            std::string want = text(a[0]);
            const auto shown = notices().showing();
            std::string now = shown.empty() ? std::string() : shown.back();
            auto quoted = [](const std::string& t) {
                return t.empty() ? std::string("no notice") : "\"" + t + "\"";
            };
            // With notices "A" and then "B" showing, wanting "A" fails and "B" is reported. A
            // notice whose own text is empty cannot be told from no notice at all.
            return result(now == want, quoted(want), quoted(now));
        }
        case Op::ExpectLog: {
            std::string want = text(a[0]);
            const auto& log = process().log;
            // Matches a whole line anywhere in the log, not a part of one: wanting "saved" does
            // not match a line "saved 3". Position and repeats do not matter.
            bool holds = std::find(log.begin(), log.end(), want) != log.end();
            std::string found = log.empty() ? "an empty log"
                                            : std::to_string(log.size()) + " line" +
                                                  (log.size() == 1 ? "" : "s") + ", the last \"" +
                                                  log.back() + "\"";
            return result(holds, "a line \"" + want + "\"", holds ? "it" : found);
        }
        case Op::ExpectSleep:
            // The step has no argument, so a scenario can ask for the never-sleep state but not
            // for its opposite.
            return result(process().screenNeverSleeps, "never sleep",
                          process().screenNeverSleeps ? "never sleep" : "the default time-out");
        case Op::ExpectGhost: {
            // The saved ghost's time; a level without a ghost reads 0, as a missing key does.
            const std::string mode = text(a[0]);
            const int level = integer(a[1], "expect ghost", INT_MIN, INT_MAX);
            const double want = number(a[2], "expect ghost");
            const SavedGhost* g = SavedPrefs::instance().ghost(mode, level);
            return compareNumber(g ? g->time : 0.0, want, kValueTolerance, true);
        }
        case Op::ExpectGhostShown:
            return compareBool(GhostRun::instance().shown().has_value(),
                               boolean(a[0], "expect ghost shown"));
        case Op::ExpectCompass:
        case Op::ExpectCompassField: {
            const CourseView v = CourseSystem::instance().view();
            // Drops the height, because v.next is a point in the x-z plane. Objects above one
            // another therefore count as being at the same place.
            const auto ground = [](const SceneObject& o) {
                return glm::vec2(o.worldPosition().x, o.worldPosition().z);
            };
            // What the compass points at, in words.
            std::string found = "no compass";
            // The texts go from general to specific and later ones overwrite earlier ones. v.shown
            // affects this wording alone; the verdicts below depend on hasNext and working.
            if (v.shown) found = "nothing";
            if (v.hasNext) {
                const long metres = std::lround(v.distance);
                found =
                    (v.working ? "a crop patch " : "a point ") + std::to_string(metres) + " m away";
                if (Scene* s = engine().scene(); s && !v.working)
                    s->forEachObject([&](SceneObject& o) {
                        // Tries to name the target by finding an active object with a collider
                        // within 0.001 of it on the ground. If several fit, the last one visited
                        // is named; if none does, the text stays "a point N m away".
                        if (o.get<Collider>() && o.activeInHierarchy() &&
                            glm::length(ground(o) - v.next) < 1e-3f)
                            found = o.path() + ", " + std::to_string(metres) + " m away";
                    });
            }
            // Must return before a[0] is read, since the field form is parsed without arguments
            // and its list is empty.
            if (step.op == Op::ExpectCompassField)
                return result(v.hasNext && v.working, "a crop patch still to work", found);
            const SceneObject& want = objectOf(eval(a[0]), a[0].text);
            // Judged by ground position alone, so the wanted object needs neither a collider nor
            // to be active, even though the search for the found text asks for both.
            return result(v.hasNext && !v.working && glm::length(ground(want) - v.next) < 1e-3f,
                          want.path(), found);
        }
        default:
            break;
    }
    // Reached for a step that is not one of the checks, as the other cases return or throw.
    throw RunError("not a check");
}

}  // namespace fw::scenario
