#include "platform/core/Notices.hpp"

#include <algorithm>
#include <cctype>
#include <iostream>

#include "platform/core/Engine.hpp"
#include "platform/core/Process.hpp"

namespace fw {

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

std::string saveFailureNotice(const std::string& storeError) {
    std::string lower = storeError;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto has = [&](const char* s) { return lower.find(s) != std::string::npos; };
    const char* cause = "the save file refused the write";
    if (has("full") || has("no space"))
        cause = "disk full";
    else if (has("readonly") || has("read-only") || has("read only") || has("permission"))
        cause = "read-only folder";
    return std::string("Your progress could not be saved: ") + cause;
}

void saveFailed(const std::string& what, const std::string& storeError) {
    debugLog(what + " could not be saved: " + storeError);
    notices().tell(saveFailureNotice(storeError));
}

}  // namespace fw
