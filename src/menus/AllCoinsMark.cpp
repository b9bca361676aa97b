// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/AllCoinsMark.hpp"

#include "menus/LevelButtons.hpp"
#include "platform/store/SavedPrefs.hpp"
#include "platform/ui/Widgets.hpp"

const fw::ClassInfo& AllCoinsMark::classInfo() {
    static const fw::ClassInfo info =
        fw::ClassBuilder<AllCoinsMark>("AllCoinsMark")
            .check([](const AllCoinsMark& m) { return menus::checkOnLevelButton(m.obj()); })
            .build();
    return info;
}

void AllCoinsMark::start() {
    const auto pick = menus::levelOfButton(obj());
    won_ = pick && fw::SavedPrefs::instance().getInt(pick->mode->allCoinsKey(pick->level)) == 1;
    show();
}

// The screen's script opens the buttons in its own start, which may come after this one.
void AllCoinsMark::update() {
    show();
}

void AllCoinsMark::show() {
    auto* mark = object()->get<fw::Image>();
    if (!mark) return;
    const bool on = won_ && !menus::onLockedButton(*object());
    if (mark->enabled() != on) mark->setEnabled(on);
}
