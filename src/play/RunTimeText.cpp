/*
 * Mirrors the run clock on the win panel each frame: the label stays blank until the run has
 * finished, and the newBest mark follows the clock's flag.
 */
#include "play/RunTimeText.hpp"

#include "platform/kits/RunClock.hpp"
#include "platform/ui/Widgets.hpp"

const fw::ClassInfo& RunTimeText::classInfo() {
    static const fw::ClassInfo info = fw::ClassBuilder<RunTimeText>("RunTimeText")
                                          .field("newBest", &RunTimeText::newBest)
                                          .build();
    return info;
}

void RunTimeText::update() {
    const fw::RunClock& clock = fw::runClock();
    if (auto* label = object()->get<fw::TextLabel>())
        label->text = clock.finished() ? "Time " + fw::formatRunTime(clock.seconds()) : "";
    if (newBest) {
        const bool on = clock.finished() && clock.newBest();
        // Switches only on a change, so setActive is not called every frame.
        if (newBest->activeSelf() != on) newBest->setActive(on);
    }
}
