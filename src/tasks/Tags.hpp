#pragma once
// The tags that the scene designer puts on trigger objects. A tag matches only when the
// whole text is equal, case included, so each one is written exactly once, here.
#include <string_view>

namespace tags {

inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view Coin = "Coin";
inline constexpr std::string_view Coin_Wheat = "Coin_Wheat";
inline constexpr std::string_view Destroyeee = "Destroyeee";
inline constexpr std::string_view Destroyeee_Wheat = "Destroyeee_Wheat";
inline constexpr std::string_view Gate = "Gate";
inline constexpr std::string_view Complete = "Complete";
inline constexpr std::string_view Fail = "Fail";
inline constexpr std::string_view Plough = "Plough";
inline constexpr std::string_view Plough_Wheat = "Plough_Wheat";
inline constexpr std::string_view Harvest = "Harvest";
inline constexpr std::string_view Harvest_Wheat = "Harvest_Wheat";

}  // namespace tags
