#include "menus/LevelButtons.hpp"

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

}  // namespace menus
