// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/Notices.hpp"

#include <algorithm>
#include <iostream>

#include "platform/core/Engine.hpp"
#include "platform/core/Process.hpp"

namespace fw {

// Keeps up to three timed messages, measured on the engine's real-time clock. Posting removes
// lapsed ones, while showing merely filters them out, so a lapsed message stays stored until a
// later post or a reset. The store is created on first use and hooks itself to the process reset
// then.
Notices& notices() {
    static Notices n;
    static bool registered = [] {
        onProcessReset([] { n.reset(); });
        return true;
    }();
    (void)registered;
    return n;
}

void Notices::post(const std::string& text, double seconds) {
    const double now = engine().clock.realTime;
    // A repeated text is replaced, not doubled: posted at 10 for 4 seconds and again at 12, it
    // shows once, until 16.
    std::erase_if(items_, [&](const Item& i) { return i.until <= now || i.text == text; });
    items_.push_back({text, now + seconds});
    // A burst of failures must not fill the screen.
    if (items_.size() > 3) items_.erase(items_.begin());
}

void Notices::tell(const std::string& text, double seconds) {
    post(text, seconds);
    std::cerr << "fieldwork: " << text << "\n";
}

std::vector<std::string> Notices::showing() const {
    const double now = engine().clock.realTime;
    std::vector<std::string> out;
    for (const Item& i : items_)
        if (i.until > now) out.push_back(i.text);
    return out;
}

}  // namespace fw
