// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/BestTimeText.hpp"

#include "menus/LevelButtons.hpp"
#include "platform/store/SavedPrefs.hpp"
#include "platform/ui/Widgets.hpp"
#include "services/RunClock.hpp"

// Looks up the saved time once, in start(), and keeps it as text in time_; each update then only
// chooses between that text and a blank, depending on the button's lock. The class check reports
// an object that sits under no level button.
const fw::ClassInfo& BestTimeText::classInfo() {
    static const fw::ClassInfo info =
        fw::ClassBuilder<BestTimeText>("BestTimeText")
            .check([](const BestTimeText& t) { return menus::checkOnLevelButton(t.obj()); })
            .build();
    return info;
}

void BestTimeText::start() {
    const auto pick = menus::levelOfButton(obj());
    const float best =
        pick ? fw::SavedPrefs::instance().getFloat(pick->mode->bestTimeKey(pick->level)) : 0.0f;
    // Without a level the time is 0, and 0 or less becomes the empty string instead of a formatted
    // time.
    time_ = best > 0.0f ? fw::formatRunTime(best) : "";
    show();
}

// The screen's script opens the buttons in its own start, which may come after this one.
void BestTimeText::update() {
    show();
}

void BestTimeText::show() {
    auto* label = object()->get<fw::TextLabel>();
    if (!label) return;
    label->text = menus::onLockedButton(*object()) ? "" : time_;
}
