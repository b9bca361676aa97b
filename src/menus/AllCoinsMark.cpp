#include "menus/AllCoinsMark.hpp"

#include "platform/store/SavedPrefs.hpp"
#include "platform/ui/Widgets.hpp"

const fw::ClassInfo& AllCoinsMark::classInfo() {
    static const fw::ClassInfo info =
        fw::ClassBuilder<AllCoinsMark>("AllCoinsMark").field("key", &AllCoinsMark::key).build();
    return info;
}

void AllCoinsMark::start() {
    won_ = fw::SavedPrefs::instance().getInt(key) == 1;
    show();
}

// The screen's script opens the buttons in its own start, which may come after this one.
void AllCoinsMark::update() {
    show();
}

void AllCoinsMark::show() {
    auto* mark = object()->get<fw::Image>();
    if (!mark) return;
    const fw::SceneObject* button = object()->parent();
    while (button && !button->get<fw::Button>()) button = button->parent();
    const bool locked = button && !button->get<fw::Button>()->interactable;
    const bool on = won_ && !locked;
    if (mark->enabled() != on) mark->setEnabled(on);
}
