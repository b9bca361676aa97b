// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/AutoTypeText.hpp"

#include "platform/ui/Widgets.hpp"

namespace fw {

// Empties the label at start and puts its text back one character at a time from a coroutine that
// waits letterPause after each. start() has to copy the text into word before clearing the label,
// because the coroutine reads only word. onDisable() blanks the label again.
const ClassInfo& AutoTypeText::classInfo() {
    static const ClassInfo info = ClassBuilder<AutoTypeText>("AutoTypeText")
                                      .field("letterPause", &AutoTypeText::letterPause)
                                      .build();
    return info;
}

void AutoTypeText::start() {
    auto* label = obj().get<TextLabel>();
    if (!label) return;
    word = label->text;
    label->text.clear();
    startSequence(TypeText());
}

void AutoTypeText::onDisable() {
    if (auto* label = obj().get<TextLabel>()) label->text.clear();
}

Sequence AutoTypeText::TypeText() {
    // A character is a whole UTF-8 sequence, so letters like "ü" never show half-typed.
    std::size_t i = 0;
    while (i < word.size()) {
        std::size_t len = 1;
        const auto lead = static_cast<unsigned char>(word[i]);
        if (lead >= 0xF0) len = 4;
        else if (lead >= 0xE0) len = 3;
        else if (lead >= 0xC0) len = 2;
        // A text that ends inside a character has fewer bytes left than its lead byte announces: a
        // final lone 0xC3 gives 1 here, not 2, so i stops exactly at the end.
        len = std::min(len, word.size() - i);
        if (auto* label = obj().get<TextLabel>()) label->text += word.substr(i, len);
        i += len;
        co_await wait(letterPause);
    }
}

}  // namespace fw
