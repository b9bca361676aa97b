// SPDX-License-Identifier: GPL-3.0-or-later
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

// Declares, in a script written once for both modes, its making with a mode, its class
// table by mode and the copy used by instantiation; `mode_` is the script's mode. The
// default maker serves only the class table's builder: each mode's table makes its own.
#define FW_MODE_SCRIPT(Class)                                         \
  public:                                                             \
    explicit Class(const modes::Mode& mode) : mode_(&mode) {}         \
    Class() : Class(modes::farming) {}                                \
    static const ::fw::ClassInfo& classInfo(const modes::Mode& mode); \
    const ::fw::ClassInfo& info() const override {                    \
        return classInfo(*mode_);                                     \
    }                                                                 \
    std::unique_ptr<::fw::Component> clone() const override {         \
        return std::make_unique<Class>(*this);                        \
    }                                                                 \
                                                                      \
  private:                                                            \
    const modes::Mode* mode_;                                         \
                                                                      \
  public:
