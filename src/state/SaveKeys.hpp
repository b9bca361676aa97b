// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The saved keys: literal texts the game has always used.
#include <string>

namespace fw::keys {

inline const std::string TotalCash = "TotalCash";
inline const std::string VolumeValue = "VolumeValue";
// Indexed keys: the prefix followed directly by the index in plain decimal.
inline std::string level(int n) {
    return "Level" + std::to_string(n);
}
inline std::string levelWheat(int n) {
    return "Level_Wheat" + std::to_string(n);
}
// Game-side: the fastest win of a level, in seconds (a float).
inline std::string bestTime(int n) {
    return "BestTime" + std::to_string(n);
}
inline std::string bestTimeWheat(int n) {
    return "BestTime_Wheat" + std::to_string(n);
}
// Game-side: the coins picked up in the run saved as the best time (an int), and 1 once
// the level has been won with every one of its coins.
inline std::string bestCoins(int n) {
    return "BestCoins" + std::to_string(n);
}
inline std::string bestCoinsWheat(int n) {
    return "BestCoins_Wheat" + std::to_string(n);
}
inline std::string allCoins(int n) {
    return "AllCoins" + std::to_string(n);
}
inline std::string allCoinsWheat(int n) {
    return "AllCoins_Wheat" + std::to_string(n);
}
inline std::string vehicle(int i) {
    return "Vehicle" + std::to_string(i);
}

}  // namespace fw::keys
