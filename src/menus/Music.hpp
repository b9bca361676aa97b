// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The menu music player: previous, next, play and pause over a fixed list of tracks. The
// track number is shared by every screen's player, so a new screen goes on with the
// track chosen on the last one.
#include <vector>

#include "platform/core/Behaviour.hpp"
#include "platform/core/Components.hpp"
#include "platform/core/Object.hpp"

class Music : public fw::Behaviour {
    FW_COMPONENT(Music)
  public:
    std::vector<fw::AudioSource*> tracks;  // the track number is the position here
    fw::SceneObject* previousBtn = nullptr;
    fw::SceneObject* forwardBtn = nullptr;
    fw::SceneObject* playBtn = nullptr;
    fw::SceneObject* pauseBtn = nullptr;

    void start() override;
    void Forward();
    void Previous();
    void PlayMusic();
    void PauseMusic();

  private:
    void playOnly();
    fw::AudioSource* current();  // the current track of this list; nullptr (logged) past its end
};
