// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ghost of a level: it records the player vehicle's path while the run clock runs, and
// gives the window the pose of the best run's ghost at the same run-clock time. It only
// reads the game (the player vehicle, the run clock, the settings): no collider, no
// trigger, no object in the scene, so a run plays the same with a ghost or without.
#include <optional>

#include "platform/core/Engine.hpp"
#include "services/GhostTrack.hpp"

namespace fw {

class SceneObject;

class GhostRun : public System {
  public:
    static GhostRun& instance();

    // A new run of a level with the vehicle of this index: the last recording is dropped.
    void beginRecording(int vehicle);
    // What this run has recorded so far (empty before its clock started).
    const GhostTrack& recording() const { return recording_; }
    // Once the clock has stopped: one more sample past the finish, on the line from the
    // last one through the finish, so that the track reaches the run's last frame.
    void seal();
    // The ghost to race this run, drawn with the look of the template object `look` (the
    // vehicle template it was recorded with). Null look: no ghost.
    void race(GhostTrack track, const SceneObject* look);
    bool racing() const { return look_.get() != nullptr; }

    struct Shown {
        const SceneObject* look;
        GhostPose pose;
    };
    // The ghost to draw now: while the run clock runs, until the recording ends, and only
    // when the player's ghost setting is on.
    std::optional<Shown> shown() const;

    void reset();

    void lateUpdate(double gameDt, double realDt) override;
    void sceneUnloading(Scene& s) override;

  private:
    bool recordingOn_ = false;
    GhostTrack recording_;
    // The last frame seen while the clock ran: samples fall between it and the next one.
    bool havePrev_ = false;
    bool sealed_ = false;
    double prevT_ = 0.0;
    GhostPose prev_;
    GhostTrack race_;
    // A template of the level's scene: read null should that scene go unannounced.
    WeakRef<const SceneObject> look_;
};

}  // namespace fw
