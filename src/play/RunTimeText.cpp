// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/RunTimeText.hpp"

#include "platform/ui/Widgets.hpp"
#include "services/CourseGuidance.hpp"
#include "services/RunClock.hpp"

// Fills the win panel's labels afresh each frame from the run clock and the course's coin tally,
// and registers the two object references under the names a scene sets them by.
const fw::ClassInfo& RunTimeText::classInfo() {
    static const fw::ClassInfo info = fw::ClassBuilder<RunTimeText>("RunTimeText")
                                          .field("newBest", &RunTimeText::newBest)
                                          .field("coins", &RunTimeText::coins)
                                          .build();
    return info;
}

void RunTimeText::update() {
    const fw::RunClock& clock = fw::runClock();
    // Until the clock has finished, the label is blanked rather than left with old text.
    if (auto* label = object()->get<fw::TextLabel>())
        label->text = clock.finished() ? "Time " + fw::formatRunTime(clock.seconds()) : "";
    if (coins)
        if (auto* label = coins->get<fw::TextLabel>()) {
            // With no course system the tally is empty, and a total of 0 blanks the line.
            const fw::CoinTally c =
                fw::CourseSystem::alive() ? fw::CourseSystem::instance().coins() : fw::CoinTally{};
            // Under the balance line ("Coins: 2000"), so told apart from it.
            label->text = c.total > 0
                              ? std::to_string(c.taken) + "/" + std::to_string(c.total) + " coins"
                              : "";
        }
    if (newBest) {
        // payReward sets the new-best flag only after its transaction commits, about three seconds
        // after the clock finishes.
        const bool on = clock.finished() && clock.newBest();
        if (newBest->activeSelf() != on) newBest->setActive(on);
    }
}
