// SPDX-License-Identifier: GPL-3.0-or-later
#include "menus/Music.hpp"

#include <string>

#include "platform/core/Process.hpp"
#include "platform/core/Scene.hpp"
#include "platform/ui/Widgets.hpp"
#include "state/MusicTrack.hpp"

const fw::ClassInfo& Music::classInfo() {
    static const fw::ClassInfo info =
        fw::ClassBuilder<Music>("Music")
            .field("AllMusics", &Music::tracks)
            .minItems(1)
            .field("previousBtn", &Music::previousBtn)
            .required()
            .field("forwardBtn", &Music::forwardBtn)
            .required()
            .field("playBtn", &Music::playBtn)
            .required()
            .field("pauseBtn", &Music::pauseBtn)
            .required()
            .check([](const Music& m) -> std::string {
                for (const fw::SceneObject* b : {m.previousBtn, m.forwardBtn})
                    if (b && !b->get<fw::Button>()) return b->name + " has no Button";
                return {};
            })
            .op("Forward", &Music::Forward)
            .op("Previous", &Music::Previous)
            .op("PlayMusic", &Music::PlayMusic)
            .op("PauseMusic", &Music::PauseMusic)
            .staticField("_index", &fw::menuMusicTrack)
            .build();
    return info;
}

namespace {
void setInteractable(fw::SceneObject* o, bool on) {
    o->get<fw::Button>()->interactable = on;
}
}  // namespace

// The track number is shared by every screen's player, so a screen whose list is shorter
// than another's can be handed a number past its end: that number plays nothing here.
fw::AudioSource* Music::current() {
    if (fw::menuMusicTrack >= 0 && fw::menuMusicTrack < static_cast<int>(tracks.size()))
        return tracks[fw::menuMusicTrack];
    const fw::Scene* scene = object() ? object()->scene() : nullptr;
    fw::debugLog("Music: track " + std::to_string(fw::menuMusicTrack) + " is not in the " +
                 std::to_string(tracks.size()) + " tracks of " +
                 (object() ? object()->path() : std::string("this player")) + " in scene '" +
                 (scene ? scene->name : std::string()) +
                 "'; every screen's player needs the same tracks");
    return nullptr;
}

// Only the track starts; the buttons keep the states the scene gave them.
void Music::start() {
    if (fw::AudioSource* track = current()) track->play();
}

// No wrap-around: at the last track the current one starts again from its beginning.
void Music::Forward() {
    const int last = static_cast<int>(tracks.size()) - 1;
    if (fw::menuMusicTrack < last) {
        ++fw::menuMusicTrack;
        setInteractable(previousBtn, true);
        if (fw::menuMusicTrack == last) setInteractable(forwardBtn, false);
    }
    playOnly();
}

void Music::Previous() {
    if (fw::menuMusicTrack > 0) {
        --fw::menuMusicTrack;
        setInteractable(forwardBtn, true);
        if (fw::menuMusicTrack == 0) setInteractable(previousBtn, false);
    }
    playOnly();
}

void Music::PlayMusic() {
    if (fw::AudioSource* track = current()) track->play();
    playBtn->setActive(false);
    pauseBtn->setActive(true);
}

void Music::PauseMusic() {
    if (fw::AudioSource* track = current()) track->pause();
    playBtn->setActive(true);
    pauseBtn->setActive(false);
}

// Stops every track, a paused one too, then plays the current one.
void Music::playOnly() {
    for (fw::AudioSource* track : tracks) track->stop();
    if (fw::AudioSource* track = current()) track->play();
}
