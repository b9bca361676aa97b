// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tags that the scene designer puts on trigger objects in both modes; the tags of one
// mode (its coins, task points, strips and crop patches) are in its description
// (state/Modes.hpp). A tag matches only when the whole text is equal, case included, so
// each one is written exactly once.
#include <string_view>

namespace tags {

inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view Gate = "Gate";
inline constexpr std::string_view Complete = "Complete";
inline constexpr std::string_view Fail = "Fail";

}  // namespace tags
