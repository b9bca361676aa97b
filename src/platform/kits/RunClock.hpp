#pragma once
// The stopwatch of a level run: scaled game seconds from the moment the player gets
// control to the win, with the time the game is paused left out. The level flow starts,
// pauses and stops it; the HUD, the win panel and the best-time store read it.
#include <string>

namespace fw {

class RunClock {
  public:
    // No run: a new scene, or a fresh game.
    void reset();
    // The player has control; a second call in the same run keeps the first start.
    void start();
    void pause();
    void resume();
    // The win. Later calls keep the first time (a level can report its win twice).
    void finish();

    bool running() const { return started_ && !finished_; }
    bool finished() const { return finished_; }
    // Seconds so far while running, the final time once finished, 0 before the start.
    double seconds() const;

    // Whether the finished run was saved as the level's new best time.
    bool newBest() const { return newBest_; }
    void setNewBest(bool b) { newBest_ = b; }

  private:
    bool started_ = false;
    bool finished_ = false;
    bool paused_ = false;
    bool newBest_ = false;
    double startedAt_ = 0.0;
    double pausedAt_ = 0.0;
    double pausedFor_ = 0.0;
    double final_ = 0.0;
};

RunClock& runClock();

// "1:23.4": minutes, seconds and tenths, cut rather than rounded as a stopwatch shows them,
// so a time does not tick over to the next second before it is there.
std::string formatRunTime(double seconds);

}  // namespace fw
