#include "menus/BestTimeText.hpp"

#include "platform/kits/RunClock.hpp"
#include "platform/store/SavedPrefs.hpp"
#include "platform/ui/Widgets.hpp"

const fw::ClassInfo& BestTimeText::classInfo() {
    static const fw::ClassInfo info =
        fw::ClassBuilder<BestTimeText>("BestTimeText").field("key", &BestTimeText::key).build();
    return info;
}

void BestTimeText::start() {
    auto* label = object()->get<fw::TextLabel>();
    if (!label) return;
    const float best = fw::SavedPrefs::instance().getFloat(key);
    label->text = best > 0.0f ? fw::formatRunTime(best) : "";
}
