#include "menus/Music.hpp"

#include "platform/ui/Widgets.hpp"

int Music::_index = 0;

const fw::ClassInfo& Music::classInfo() {
    static const fw::ClassInfo info =
        fw::ClassBuilder<Music>("Music")
            .field("AllMusics", &Music::AllMusics)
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
            .staticField("_index", &Music::_index)
            .build();
    return info;
}

namespace {
void setInteractable(fw::SceneObject* o, bool on) {
    o->get<fw::Button>()->interactable = on;
}
}  // namespace

// Only the track starts; the buttons keep the states the scene gave them.
void Music::start() {
    AllMusics[_index]->play();
}

// No wrap-around: at the last track the current one starts again from its beginning.
void Music::Forward() {
    const int last = static_cast<int>(AllMusics.size()) - 1;
    if (_index < last) {
        ++_index;
        setInteractable(previousBtn, true);
        if (_index == last) setInteractable(forwardBtn, false);
    }
    playOnly();
}

void Music::Previous() {
    if (_index > 0) {
        --_index;
        setInteractable(forwardBtn, true);
        if (_index == 0) setInteractable(previousBtn, false);
    }
    playOnly();
}

void Music::PlayMusic() {
    AllMusics[_index]->play();
    playBtn->setActive(false);
    pauseBtn->setActive(true);
}

void Music::PauseMusic() {
    AllMusics[_index]->pause();
    playBtn->setActive(true);
    pauseBtn->setActive(false);
}

// Stops every track, a paused one too, then plays the current one.
void Music::playOnly() {
    for (fw::AudioSource* track : AllMusics) track->stop();
    AllMusics[_index]->play();
}
