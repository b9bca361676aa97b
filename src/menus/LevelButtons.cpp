// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/LevelButtons.hpp"

#include "menus/LevelSelection.hpp"
#include "platform/core/Components.hpp"
#include "platform/store/SavedPrefs.hpp"
#include "platform/ui/Widgets.hpp"

namespace menus {

// Ties level buttons to saved progress and to the marks placed under them. openCompletedLevels()
// unlocks buttons from saved flags, and checkLevelScreen() reports entries that lack what it
// needs. The other functions climb from a mark to its button to find which level it picks or
// whether it is locked.
void openCompletedLevels(const std::vector<fw::SceneObject*>& buttons, std::string (*key)(int)) {
    auto& prefs = fw::SavedPrefs::instance();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (prefs.getInt(key(static_cast<int>(i))) != 1) continue;
        // Relies on what checkLevelScreen() tests: the entry is not null, has a Button, and has
        // its lock mark as child 0.
        buttons[i]->get<fw::Button>()->interactable = true;
        buttons[i]->child(0)->setActive(false);
    }
}

namespace {
// The search starts at the parent, so a Button on the object itself does not count, and the
// nearest one above wins.
const fw::Button* buttonAbove(const fw::SceneObject& o) {
    for (const fw::SceneObject* p = o.parent(); p; p = p->parent())
        if (const auto* b = p->get<fw::Button>()) return b;
    return nullptr;
}
}  // namespace

bool onLockedButton(const fw::SceneObject& o) {
    const fw::Button* button = buttonAbove(o);
    // With no button above, the answer is false: the object counts as not locked.
    return button && !button->interactable;
}

std::optional<ButtonLevel> levelOfButton(const fw::SceneObject& o) {
    const fw::Button* button = buttonAbove(o);
    if (!button) return std::nullopt;
    for (const fw::Binding& click : button->onClick) {
        const auto* screen = dynamic_cast<const LevelSelection*>(click.target);
        const int* level = std::get_if<int>(&click.arg);
        // The first binding that passes all three tests decides; a click that also calls some
        // other target is still recognised, since bindings that fail are skipped.
        if (screen && level && click.op == "SelectLevel")
            return ButtonLevel{&screen->mode(), *level};
    }
    return std::nullopt;
}

std::string checkOnLevelButton(const fw::SceneObject& o) {
    // An empty string means the check passed.
    if (levelOfButton(o)) return {};
    return o.name +
           " sits on no level button (a button up its parents whose click calls "
           "SelectLevel of a level selection with a level number)";
}

std::string checkLevelScreen(const std::vector<fw::SceneObject*>& buttons,
                             const fw::SceneObject* anim) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const fw::SceneObject* b = buttons[i];
        if (!b) return "LevelButton entry " + std::to_string(i) + " is empty";
        if (!b->get<fw::Button>())
            return "LevelButton entry " + std::to_string(i) + " (" + b->name + ") has no Button";
        if (b->childCount() == 0)
            return "LevelButton entry " + std::to_string(i) + " (" + b->name +
                   ") needs a child 0, its lock mark";
    }
    // anim may be null, but one that is set must carry an Animator.
    if (anim && !anim->get<fw::Animator>()) return "anim (" + anim->name + ") has no Animator";
    return {};
}

}  // namespace menus
