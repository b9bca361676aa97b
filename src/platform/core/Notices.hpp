// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Short messages to the player that do not stop the game: a save that failed, a link that
// would not open, a warning from start-up. The window draws the ones showing now; each
// lasts a few seconds of the engine's real time.
#include <string>
#include <vector>

namespace fw {

class Notices {
  public:
    static constexpr double kDefaultSeconds = 4.0;

    // Shows the text for the given seconds.
    void post(const std::string& text, double seconds = kDefaultSeconds);
    // Shows it and writes it as one line on stderr (a failure the terminal should see too).
    void tell(const std::string& text, double seconds = kDefaultSeconds);
    // The texts showing now, oldest first.
    std::vector<std::string> showing() const;

    void reset() { items_.clear(); }

  private:
    struct Item {
        std::string text;
        double until;
    };
    std::vector<Item> items_;
};

Notices& notices();

}  // namespace fw
