// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <memory>

#include <glm/glm.hpp>

#include "platform/core/Behaviour.hpp"

namespace fw {

// Spins its object about one of its own axes at a rate fixed in the script, in game time.
// Scene files name the two spins the game has: belnarotat (about z, 200 degrees per
// second) and belnarotat1 (about y, the other way round).
class belnarotat : public Behaviour {
  public:
    struct Spin {
        const char* script;  // the name scene files use
        glm::vec3 axis;      // in the object's own frame
        int degreesPerSecond;
    };
    static const Spin kAboutZ;
    static const Spin kAboutYBackwards;

    explicit belnarotat(const Spin& spin = kAboutZ) : speed(spin.degreesPerSecond), spin_(&spin) {}

    static const ClassInfo& classInfo(const Spin& spin);
    const ClassInfo& info() const override { return classInfo(*spin_); }
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<belnarotat>(*this);
    }

    int speed;  // degrees per second
    void update() override;

  private:
    const Spin* spin_;
};

}  // namespace fw
