#include "menus/LevelButtons.hpp"

#include "platform/core/Components.hpp"
#include "platform/store/SavedPrefs.hpp"
#include "platform/ui/Widgets.hpp"

namespace menus {

void openCompletedLevels(const std::vector<fw::SceneObject*>& buttons, std::string (*key)(int)) {
    auto& prefs = fw::SavedPrefs::instance();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (prefs.getInt(key(static_cast<int>(i))) != 1) continue;
        buttons[i]->get<fw::Button>()->interactable = true;
        buttons[i]->child(0)->setActive(false);
    }
}

bool onLockedButton(const fw::SceneObject& o) {
    const fw::SceneObject* button = o.parent();
    while (button && !button->get<fw::Button>()) button = button->parent();
    return button && !button->get<fw::Button>()->interactable;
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
    if (anim && !anim->get<fw::Animator>()) return "anim (" + anim->name + ") has no Animator";
    return {};
}

}  // namespace menus
