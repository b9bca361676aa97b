// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The level selection of a mode: opens the buttons of completed levels, and a pick stores
// the level number and loads the mode's gameplay scene 3 s later. Scene files name it by
// its mode's script name (LevelSelection1 farming, LevelSelection2 wheat).
#include <memory>
#include <vector>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Object.hpp"
#include "platform/time/Sequence.hpp"
#include "platform/ui/Widgets.hpp"
#include "state/Modes.hpp"

class LevelSelection : public fw::Behaviour {
  public:
    explicit LevelSelection(const modes::Mode& mode = modes::farming) : mode_(&mode) {}

    // The class table under the mode's script name.
    static const fw::ClassInfo& classInfo(const modes::Mode& mode);
    const fw::ClassInfo& info() const override { return classInfo(*mode_); }
    std::unique_ptr<fw::Component> clone() const override {
        return std::make_unique<LevelSelection>(*this);
    }
    const modes::Mode& mode() const { return *mode_; }

    // Entry i opens once the level i has been completed; its child 0 is the lock mark.
    std::vector<fw::SceneObject*> levelButtons;
    fw::SceneObject* loadingPanel = nullptr;
    fw::SceneObject* openingAnimation = nullptr;  // its animation controller runs for 2 s
    fw::TextLabel* coinLabel = nullptr;

    void start() override;
    void SelectLevel(int level);
    void Next_Scene();
    void Back();
    fw::Sequence stopOpeningAnimation();

  private:
    const modes::Mode* mode_;
};
