#pragma once
// The class tables of a script written once for both modes: one table a mode, under the
// mode's own class name, each making the script with its mode.
#include <memory>

#include "platform/core/Reflect.hpp"
#include "state/Modes.hpp"

template <class T>
const fw::ClassInfo& modeClassInfo(const modes::Mode& mode,
                                   fw::ClassInfo (*build)(const modes::Mode&)) {
    auto table = [build](const modes::Mode& m) {
        fw::ClassInfo info = build(m);
        info.make = [&m] { return std::make_unique<T>(m); };
        return info;
    };
    static const fw::ClassInfo farming = table(modes::farming);
    static const fw::ClassInfo wheat = table(modes::wheat);
    return &mode == &modes::farming ? farming : wheat;
}
