// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Values read from text a person wrote (scene files, settings, command lines), and text
// from such places made safe to print.
#include <string>
#include <string_view>

namespace fw {

// A whole decimal number and nothing else (a leading '+' is taken: YAML writes one). False
// for anything more or less, and for a number beyond long long.
bool parseInt(std::string_view s, long long& out);

// The text with control characters and bytes outside ASCII written as \xNN, so that a
// damaged file or argument cannot drive the terminal it is reported on.
std::string printable(std::string_view s);

}  // namespace fw
