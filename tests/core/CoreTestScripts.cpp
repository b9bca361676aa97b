// SPDX-License-Identifier: GPL-3.0-or-later
#include "CoreTestScripts.hpp"

namespace fw::test {

// Keeps one log for the whole process, gives the recording script's fields and operations their
// names, and builds objects that carry one such script. Since the log outlives a single test,
// tests clear it before comparing it.
std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

const ClassInfo& Recorder::classInfo() {
    static const ClassInfo info = ClassBuilder<Recorder>("Recorder")
                                      .field("label", &Recorder::label)
                                      .field("partner", &Recorder::partner)
                                      .op("ping", &Recorder::ping)
                                      .op("wakePartner", &Recorder::wakePartner)
                                      .build();
    return info;
}

std::unique_ptr<SceneObject> makeObject(const std::string& name, const std::string& label) {
    auto o = std::make_unique<SceneObject>(name);
    o->add<Recorder>().label = label;
    return o;
}

// The object must hold a Recorder, because the pointer from get is dereferenced at once.
Recorder& rec(SceneObject& o) { return *o.get<Recorder>(); }

}  // namespace fw::test
