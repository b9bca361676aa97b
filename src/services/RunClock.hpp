// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stopwatch of a level run: scaled game seconds from the moment the player starts
// driving to the win, with the time the game is paused left out. The level flow hands the
// vehicle over and pauses and stops it; the HUD, the win panel and the best-time store
// read it.
#include <glm/glm.hpp>
#include <string>

namespace fw {

class SceneObject;

class RunClock {
  public:
    // No run: a new scene, or a fresh game.
    void reset();
    // The player has the vehicle, and the instruction panel is up: the time a player
    // spends reading it is not driving. The clock starts once the panel has gone (its OK)
    // or the vehicle is driven, whichever comes first; watch() looks every frame. A null
    // panel or vehicle is never waited for.
    void handOver(const SceneObject* panel, const SceneObject* vehicle);
    bool handedOver() const { return panel_ || vehicle_; }
    void watch();
    // Objects of a scene that goes are not looked at again.
    void forgetObjects();
    // The start itself; a second call in the same run keeps the first start.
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
    const SceneObject* panel_ = nullptr;
    const SceneObject* vehicle_ = nullptr;
    glm::vec3 handedAt_{0.0f};
    double waitingAt_ = 0.0;  // the game time of the last frame that found no start
};

RunClock& runClock();
class System;
// The engine system that calls watch() once a frame, after the kits have moved the cars.
System& runClockWatch();

// "1:23.4": minutes, seconds and tenths, cut rather than rounded as a stopwatch shows them,
// so a time does not tick over to the next second before it is there.
std::string formatRunTime(double seconds);

}  // namespace fw
