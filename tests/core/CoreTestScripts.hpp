// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small scripts for the engine's own tests: they record what the engine calls.
#include <string>
#include <vector>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Scene.hpp"

namespace fw::test {

// Every call the engine makes, in order, as "name:event".
std::vector<std::string>& journal();

class Recorder : public Behaviour {
    FW_COMPONENT(Recorder)
public:
    std::string label = "r";
    int waits = 0;
    SceneObject* partner = nullptr;
    bool wakePartnerOnStart = false;
    void start() override {
        journal().push_back(label + ":start");
        if (wakePartnerOnStart) wakePartner();
    }
    void update() override { journal().push_back(label + ":update"); }
    void onEnable() override { journal().push_back(label + ":enable"); }
    void onDisable() override { journal().push_back(label + ":disable"); }
    void ping() { journal().push_back(label + ":ping"); }
    void wakePartner() {
        if (partner) partner->setActive(true);
    }
    Sequence wakePartnerAfter(double s) {
        co_await wait(s);
        wakePartner();
    }
    // Steps with waits of one second each, logging after every wait.
    Sequence steps(int n) {
        journal().push_back(label + ":step0");
        for (int i = 1; i <= n; ++i) {
            co_await wait(1.0);
            journal().push_back(label + ":step" + std::to_string(i));
        }
    }
    Sequence waitThen(double s, std::string what) {
        co_await wait(s);
        journal().push_back(label + ":" + what);
    }
    // Destroys its own object from inside its own step.
    Sequence destroySelfAfter(double s) {
        co_await wait(s);
        journal().push_back(label + ":destroying");
        fw::destroy(object());
        journal().push_back(label + ":after-destroy");
    }
    Sequence twoStep() {
        co_await wait(0.5);
        journal().push_back(label + ":half");
        co_await wait(0.5);
        journal().push_back(label + ":full");
    }
};

std::unique_ptr<SceneObject> makeObject(const std::string& name, const std::string& label);
Recorder& rec(SceneObject& o);

}  // namespace fw::test
