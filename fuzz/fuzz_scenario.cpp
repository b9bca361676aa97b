// SPDX-License-Identifier: GPL-3.0-or-later
// The scenario parser: every line of the input, as the runner reads a file. A line that
// does not parse is a SyntaxError with its message; anything else escaping is a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.hpp"
#include "app/ScenarioParser.hpp"
#include "app/ScenarioTokens.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text = fw::fuzz::asText(data, size);
    int lineNo = 0;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        ++lineNo;
        try {
            auto step = fw::scenario::parseLine(line, lineNo);
            if (step && step->line != lineNo) __builtin_trap();
        } catch (const fw::scenario::SyntaxError& e) {
            if (std::string_view(e.what()).empty()) __builtin_trap();
        }
    }
    return 0;
}
