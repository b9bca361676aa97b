// SPDX-License-Identifier: GPL-3.0-or-later
#include "tasks/LevelPlan.hpp"

namespace {

using levelsteps::Step;
using levelsteps::Verb;

// What is wrong with a list (its first fault), or "".
std::string problem(const char* name, const std::vector<std::string>& list, bool waits) {
    // Stops at the first fault and puts the list and position before it. With name "gate", waits
    // false and the list "show hud", "wait 2", entry 1 gives: gate[1]: "wait 2": gate runs at once
    // and cannot wait.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto parsed = levelsteps::parse(list[i]);
        const std::string where = std::string(name) + "[" + std::to_string(i) + "]: ";
        // The error text has to be ruled out first, since std::get<Step> below throws when the
        // variant holds a string.
        if (const auto* wrong = std::get_if<std::string>(&parsed)) return where + *wrong;
        if (!waits && std::get<Step>(parsed).verb == Verb::Wait)
            return where + "\"" + list[i] + "\": " + name + " runs at once and cannot wait";
    }
    return "";
}

}  // namespace

// A text that does not parse is skipped without a word, so positions in the result can be lower
// than in the list.
std::vector<Step> LevelPlan::steps(const std::vector<std::string>& list) {
    std::vector<Step> out;
    out.reserve(list.size());
    for (const auto& text : list) {
        auto parsed = levelsteps::parse(text);
        if (const auto* s = std::get_if<Step>(&parsed)) out.push_back(*s);
    }
    return out;
}

const fw::ClassInfo& LevelPlan::classInfo() {
    static const fw::ClassInfo info =
        fw::ClassBuilder<LevelPlan>("LevelPlan")
            .field("vehicle", &LevelPlan::vehicle)
            .field("setUp", &LevelPlan::setUp)
            .field("cutIn", &LevelPlan::cutIn)
            .field("vehicleSetUp", &LevelPlan::vehicleSetUp)
            .field("taskPoint", &LevelPlan::taskPoint)
            .field("gate", &LevelPlan::gate)
            .field("finish", &LevelPlan::finish)
            .field("working", &LevelPlan::working)
            .field("leaveStrip", &LevelPlan::leaveStrip)
            .field("cropTarget", &LevelPlan::cropTarget)
            .nonNegative()
            .field("cropWon", &LevelPlan::cropWon)
            .check([](const LevelPlan& p) -> std::string {
                // Just the lower bound is tested, as the plan does not know how many vehicles the
                // manager has.
                if (p.vehicle < -1)
                    return "vehicle " + std::to_string(p.vehicle) +
                           " is none (-1 for the chosen one, or an index of the manager's)";
                // Lists are tried in the order of lists(), so a fault in setUp is reported before
                // one in cutIn. An empty text means the plan is accepted.
                for (const auto& l : p.lists())
                    if (std::string wrong = problem(l.name, *l.steps, l.waits); !wrong.empty())
                        return wrong;
                return "";
            })
            .build();
    return info;
}
