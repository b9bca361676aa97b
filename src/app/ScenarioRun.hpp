// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The step executor of the scenario runner (internal to the runner).
#include <functional>
#include <iosfwd>
#include <string>

#include "app/ScenarioParser.hpp"
#include "app/Selector.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"

namespace fw {
class Scene;
}

namespace fw::scenario {

struct CheckResult {
    bool holds = false;
    std::string expected;
    std::string found;
};

class ScenarioRun {
  public:
    ScenarioRun(std::string name, std::ostream& out) : name_(std::move(name)), out_(out) {}

    // Parses and runs the lines in order; the first line that does not parse or cannot
    // run stops the run. Returns the exit status.
    int run(std::istream& in);
    // Reports an error that stopped the run before any line (the game did not boot).
    int abort(const std::string& message);

    // A scene is going away: references into it must not be followed any more.
    void sceneUnloading(const Scene& s);
    // Called after every game frame with its time (a recording of the sound).
    void afterEachFrame(std::function<void(double)> hook) { afterFrame_ = std::move(hook); }

  private:
    void execute(const Step& step);
    CheckResult check(const Step& step);
    void finishLine(const Step& step);

    // Argument values, read when the step runs. Throw RunError for the wrong kind.
    Value eval(const Arg& a) const;
    double number(const Arg& a, const char* what) const;
    int integer(const Arg& a, const char* what, long long min, long long max) const;
    bool boolean(const Arg& a, const char* what) const;
    std::string text(const Arg& a) const;

    void frames(long long n);
    void storeVariable(const std::string& name, const Value& v);

    std::string name_;
    std::ostream& out_;
    Variables vars_;
    int passed_ = 0;
    int failed_ = 0;
    int spawned_ = 0;
    std::function<void(double)> afterFrame_;
};

// The component of class T that a value stands for: the component itself when it is
// one, else the first of that class on its object; null when there is none.
template <class T>
T* componentOn(const Value& v, const std::string& what) {
    if (v.kind == Value::Kind::Component)
        if (auto* t = dynamic_cast<T*>(v.component)) return t;
    return objectOf(v, what).template get<T>();
}

// Tolerances of the numeric checks.
inline constexpr double kValueTolerance = 0.0001;
bool nearlyEqual(double found, double expected, double tolerance = kValueTolerance);

}  // namespace fw::scenario
