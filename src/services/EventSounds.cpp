// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/EventSounds.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>
#include <tuple>

#include "platform/core/Components.hpp"
#include "platform/core/Process.hpp"
#include "platform/core/Reflect.hpp"
#include "platform/kits/SoundCues.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/ui/Widgets.hpp"

namespace fw {

namespace {
void collectPanels(const SceneObject& o, std::vector<const Panel*>& out) {
    if (auto* p = o.get<Panel>()) out.push_back(p);
    for (auto& ch : o.children()) collectPanels(*ch, out);
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The strips of soil the task triggers work (their tags), and what works them: a
// harvest's cutter, else the implement hitched on.
const char* soilWorkedBy(const SceneObject& strip, const SceneObject& vehicle) {
    const std::string_view tag = strip.tag;
    if (tag == "Harvest" || tag == "Harvest_Wheat") return "cutter";
    if (tag != "Plough" && tag != "Plough_Wheat") return nullptr;
    if (const SceneObject* attach = vehicle.find("Attach"))
        for (auto& a : attach->children())
            if (a->activeInHierarchy() && contains(a->name, "Seeder")) return "seeder";
    return "plough";
}

// Whether what the scene draws of a failure zone is water (a pond, a ditch, a river): it
// splashes; the rest (a quarry's edge) is a fall.
bool drawsWater(const SceneObject& o) {
    if (const auto* r = o.get<Renderer>())
        if (const Material* m = r->drawnMaterial(); m && m->name == "Water") return true;
    return std::any_of(o.children().begin(), o.children().end(),
                       [](const auto& ch) { return drawsWater(*ch); });
}

bool sameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool isArch(const SceneObject& o) {
    for (auto& c : o.components())
        if (c->info().name == "Checkpoint") return true;
    return false;
}

}  // namespace

// A world one-shot from where it happened, as the listener hears it now.
void EventSounds::heard(audio::FrameAudio& fa, Key key, const char* clip, const Shot& shot,
                        const Listener& ear, bool timeRuns) const {
    audio::SourceState* s = audio::addOneShot(fa, key, clip, shot.volume, shot.count);
    if (!s) return;
    s->paused = !timeRuns;
    if (!ear.place(*s, shot.at, shot.volume)) s->volume = 0.0f;  // out of hearing, playing on
}

void EventSounds::knocks() {
    // The loudest knock of the frame; a cue of another scene's car is gone with it.
    const SoundCue* loudest = nullptr;
    const std::vector<SoundCue> cues = takeSoundCues();
    for (const SoundCue& c : cues)
        if (c.clip == "hit" && (!loudest || c.volume > loudest->volume)) loudest = &c;
    if (loudest) hit_.again(loudest->at, loudest->volume);
}

void EventSounds::contacts(const CarController& car, bool timeRuns) {
    const SceneObject& vehicle = car.obj();
    std::vector<Collider*> own;
    vehicle.getAllInChildren(own);
    std::vector<const SceneObject*> now;
    const PhysicsWorld& world = PhysicsWorld::instance();
    for (const Collider* c : own)
        for (const Collider* other : world.overlapping(*c))
            if (&other->obj() != &vehicle) now.push_back(&other->obj());
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());

    soil_ = nullptr;
    entered_.clear();
    const bool moving = timeRuns && std::fabs(car.speed()) > 1.0f;
    for (const SceneObject* o : now) {
        if (const char* worked = soilWorkedBy(*o, vehicle); worked && moving) soil_ = worked;
        if (std::binary_search(touching_.begin(), touching_.end(), o)) continue;
        // Entered this frame.
        entered_.push_back(o);
        if (o->tag == "Fail") {
            (drawsWater(*o) ? splash_ : fall_).again(vehicle.worldPosition(), 0.8f);
            ++fails_;
        } else if (o->tag == "Gate") {
            gate_.again(o->worldPosition(), 0.6f);
        } else if (isArch(*o)) {
            arch_.again(o->worldPosition(), 0.5f);
        }
    }
    touching_ = std::move(now);
}

void EventSounds::hitches(const CarController& car) {
    // A trolley shown on the vehicle's hitch has been hitched on; what a vehicle first seen
    // carries was there already.
    int trolleys = 0;
    if (const SceneObject* attach = car.obj().find("Attach"))
        for (auto& a : attach->children())
            if (a->activeInHierarchy() && contains(a->name, "Trolley")) ++trolleys;
    if (trolleys_ >= 0 && trolleys > trolleys_) hitch_.again(car.obj().worldPosition(), 0.6f);
    trolleys_ = trolleys;
}

void EventSounds::screen(const Scene* scene, bool player) {
    // Panels that came on since the last frame; those of a scene as it first shows are
    // where it starts, not an opening.
    std::vector<const Panel*> shown;
    for (const Panel* p : panels_.of(scene, collectPanels))
        if (p->enabled() && p->obj().activeInHierarchy()) shown.push_back(p);
    std::sort(shown.begin(), shown.end());
    const bool opened = std::any_of(shown.begin(), shown.end(), [&](const Panel* p) {
        return !std::binary_search(shown_.begin(), shown_.end(), p);
    });
    if (opened && scene == scene_) ++opened_;
    shown_ = std::move(shown);
    // A level's pause mutes the world at once: its own sound goes through the interface.
    const float volume = masterVolume();
    if (player && volume_ > 0.0f && volume == 0.0f) ++pauses_;
    volume_ = volume;
}

void EventSounds::frame(audio::FrameAudio& fa, const Scene* scene, const CarController* car,
                        const Listener& ear, bool timeRuns) {
    if (scene != scene_) {
        touching_.clear();
        anchors_.clear();
    }
    knocks();
    if (car != car_ || scene != scene_) trolleys_ = -1;
    if (car) {
        contacts(*car, timeRuns);
        hitches(*car);
    } else {
        touching_.clear();
        entered_.clear();
        soil_ = nullptr;
    }
    screen(scene, car != nullptr);
    scene_ = scene;
    car_ = car;

    heard(fa, kHit, "hit", hit_, ear, timeRuns);
    heard(fa, kSplash, "splash", splash_, ear, timeRuns);
    heard(fa, kFall, "fall", fall_, ear, timeRuns);
    heard(fa, kGate, "gate", gate_, ear, timeRuns);
    heard(fa, kArch, "arch", arch_, ear, timeRuns);
    heard(fa, kHitch, "hitch", hitch_, ear, timeRuns);
    if (auto* s = audio::addOneShot(fa, kFail, "fail", 0.6f, fails_)) s->paused = !timeRuns;
    for (auto [key, clip, count] :
         {std::tuple{kPanel, "panel", opened_}, std::tuple{kPause, "pause", pauses_}})
        if (auto* s = audio::addOneShot(fa, key, clip, 0.5f, count)) s->interface = true;
    if (soil_ && car) {
        audio::SourceState& s = fa.ownVoices.emplace_back();
        s.key = kSoil;
        s.clip = soil_;
        s.loop = true;
        s.playing = ear.place(s, car->obj().worldPosition(), 0.35f);
    }
}

void EventSounds::placeSource(audio::SourceState& s, const Listener& ear) {
    if (!car_) return;
    auto it = std::find_if(anchors_.begin(), anchors_.end(),
                           [&](const Anchor& a) { return a.key == s.key; });
    const bool fresh = it == anchors_.end();
    if (fresh) it = anchors_.insert(anchors_.end(), Anchor{s.key, 0, {}});
    if (fresh || it->playCount != s.playCount) {
        // Started since the last frame (or first seen): where its event is now.
        const SceneObject* at = nullptr;
        for (const SceneObject* o : entered_)
            if (!at || sameLetters(o->tag, s.clip)) at = o;
        it->playCount = s.playCount;
        it->at = at ? at->worldPosition() : car_->obj().worldPosition();
    }
    // The scene gave its volume as the player hears it: full out to where the chase camera
    // rides (8 to 12 m behind), placed and fading beyond.
    if (!ear.place(s, it->at, s.volume, kSourceNearMetres, Listener::kFarMetres))
        s.volume = 0.0f;  // out of hearing, playing on
}

}  // namespace fw
