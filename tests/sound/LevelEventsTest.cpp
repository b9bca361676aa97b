// SPDX-License-Identifier: GPL-3.0-or-later
// What happens in a real level heard within 50 ms: the autopilot plays whole levels of
// both modes (and drives one into its failure zones), the events are read from the game
// as it goes (the scripts' coin, the vehicle's contacts with arches, gates and strips of
// soil, a trolley coming onto its hitch, the run's clock stopping at the win) and the
// game's sound is mixed after every frame. Beside the whole mix, one mixer per event's
// clip holds only that clip, so that what it plays is exactly that clip's share of the
// recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/AssetDir.hpp"
#include "app/Autopilot.hpp"
#include "platform/audio/Mixer.hpp"
#include "platform/audio/SoundFiles.hpp"
#include "platform/core/Components.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/TreeFinds.hpp"
#include "services/GameSound.hpp"
#include "platform/kits/PlayerCar.hpp"
#include "services/RunClock.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "support/GameFixture.hpp"
#include "tasks/Checkpoint.hpp"

namespace fw::test {
namespace {

constexpr int kRate = 44100;
constexpr double kDt = 1.0 / 60.0;
constexpr int kFrame = kRate / 60;
constexpr int kBlocks = 15;               // a frame's blocks in the envelopes
constexpr int kBlock = kFrame / kBlocks;  // 49 samples, 1.1 ms
constexpr double kBlockSeconds = static_cast<double>(kBlock) / kRate;
static_assert(kBlock * kBlocks == kFrame);
// Blocks in so many seconds.
constexpr std::size_t blocks(double seconds) {
    return static_cast<std::size_t>(seconds / kBlockSeconds + 0.5);
}

// One event of the level: the frame it happened in and the clip that is its sound.
struct Event {
    long long frame = 0;
    std::string clip;
};

// Reads the level's events from the game after each frame, as a player would see them.
class LevelEvents {
  public:
    void frame(long long n) {
        const Scene* scene = engine().scene();
        const CarController* car = player_.find(scene);
        coins(scene, n);
        if (runClock().finished() && !won_) log(n, "win");
        won_ = runClock().finished();
        if (!car) return;
        const SceneObject& vehicle = car->obj();
        std::vector<Collider*> own;
        vehicle.getAllInChildren(own);
        std::vector<const SceneObject*> now;
        for (const Collider* c : own)
            for (const Collider* other : PhysicsWorld::instance().overlapping(*c))
                if (&other->obj() != &vehicle) now.push_back(&other->obj());
        std::sort(now.begin(), now.end());
        now.erase(std::unique(now.begin(), now.end()), now.end());
        bool soil = false;
        for (const SceneObject* o : now) {
            const std::string_view tag = o->tag;
            if (tag.rfind("Plough", 0) == 0 && std::fabs(car->speed()) > 1.0f) soil = true;
            if (std::binary_search(touching_.begin(), touching_.end(), o)) continue;
            if (tag == "Gate") log(n, "gate");
            if (o->get<Checkpoint>()) log(n, "arch");
            if (tag == "Fail") {
                log(n, "fail");
                log(n, o->name.find("Quarry") != std::string::npos ? "fall" : "splash");
            }
        }
        if (soil && !soil_) log(n, "plough");
        soil_ = soil;
        touching_ = std::move(now);
        int trolleys = 0;
        if (const SceneObject* attach = vehicle.find("Attach"))
            for (auto& a : attach->children())
                if (a->activeInHierarchy() && a->name.find("Trolley") != std::string::npos)
                    ++trolleys;
        if (trolleys_ >= 0 && trolleys > trolleys_) log(n, "hitch");
        trolleys_ = trolleys;
    }
    const std::vector<Event>& events() const { return events_; }

  private:
    void log(long long n, const char* clip) { events_.push_back({n, clip}); }
    void coins(const Scene* scene, long long n) {
        // The scripts play the level's coin source as the vehicle takes a coin.
        std::uint64_t plays = 0;
        for (const AudioSource* a : sources_.of(
                 scene, [](const SceneObject&root, auto&out) { root.getAllInChildren(out); }))
            if (a->clip == "coin") plays += a->playCount;
        if (plays > coinPlays_) log(n, "coin");
        coinPlays_ = plays;
    }
    TreeFinds<AudioSource*> sources_;
    PlayerCar player_;
    std::vector<const SceneObject*> touching_;
    int trolleys_ = -1;
    bool won_ = false, soil_ = false;
    std::uint64_t coinPlays_ = 0;
    std::vector<Event> events_;
};

// The game's sound mixed frame by frame, kept as the peak and the energy of each block.
struct Tap {
    audio::Mixer mixer;
    GameSound sound{mixer};
    std::vector<float> peak, energy;
    std::vector<float> out = std::vector<float>(2 * kFrame);
    explicit Tap(audio::ClipBank bank) : mixer(kRate, std::move(bank)) {}
    void frame() {
        sound.frame(engine().scene(), kDt);
        mixer.mix(out.data(), kFrame);
        for (int b = 0; b < kBlocks; ++b) {
            float p = 0.0f, e = 0.0f;
            for (int i = b * kBlock; i < (b + 1) * kBlock; ++i) {
                const float m = 0.5f * (out[2 * i] + out[2 * i + 1]);
                p = std::max(p, std::fabs(m));
                e += m * m;
            }
            peak.push_back(p);
            energy.push_back(e);
        }
    }
};

const audio::ClipBank& gameClips() {
    static const audio::ClipBank bank = [] {
        std::vector<std::string> problems;
        audio::ClipBank b = audio::loadGameClips(defaultAssetDir() / "sounds", kRate, problems);
        EXPECT_TRUE(problems.empty()) << problems.front();
        return b;
    }();
    return bank;
}

audio::ClipBank only(const std::string& clip) {
    audio::ClipBank b;
    if (const audio::Clip* c = gameClips().find(clip)) b.add(*c);
    return b;
}

// Heard: from the first block in which the clip's share of the mix is above -60 dBFS.
constexpr float kHeard = 1e-3f;

struct Heard {
    // An event and its sound; what: its clip.
    std::string what;
    double eventAt = 0.0, heardAt = -1.0;  // seconds into the recording
    double share = 0.0;                    // the clip's RMS over the mix's, its first 100 ms
    bool before = false;                   // heard in the 200 ms before the event
};

class LevelEventsTest : public GameFixture {
  protected:
    // Plays the level with every event's clip on a mixer of its own.
    // silent: clips never heard in the whole run.
    std::vector<Heard> play(const char* mode, int level, bool fail,
                            const std::vector<std::string>& clips,
                            std::vector<std::string>* silent = nullptr) {
        Tap whole(gameClips());
        std::map<std::string, std::unique_ptr<Tap>> taps;
        for (const std::string& c : clips) taps[c] = std::make_unique<Tap>(only(c));
        LevelEvents events;
        AutoplayOptions o;
        o.fail = fail;
        o.timeLimit = 300.0;
        o.afterFrame = [&](long long n) {
            events.frame(n);
            whole.frame();
            for (auto& [clip, tap] : taps) tap->frame();
        };
        const AutoplayResult r = autoplay(mode, level, o);
        EXPECT_EQ(fail ? r.failed : r.won, true) << r.note;

        if (silent)
            for (auto& [clip, tap] : taps)
                if (std::none_of(tap->peak.begin(), tap->peak.end(),
                                 [](float p) { return p > kHeard; }))
                    silent->push_back(clip);
        std::vector<Heard> out;
        std::map<std::string, std::size_t> last;  // the block of the clip's last event
        for (const Event& e : events.events()) {
            auto tap = taps.find(e.clip);
            if (tap == taps.end()) continue;
            Heard h;
            h.what = e.clip;
            h.eventAt = static_cast<double>(e.frame) * kDt;
            const auto& peak = tap->second->peak;
            const auto from = static_cast<std::size_t>(e.frame) * kBlocks;
            constexpr std::size_t kNone = static_cast<std::size_t>(-1);
            std::size_t at = kNone;
            for (std::size_t b = from; b < peak.size() && b < from + blocks(0.2) && at == kNone;
                 ++b)
                if (peak[b] > kHeard) at = b;
            // Not before it, unless the last of its kind may still be sounding (3 s).
            const std::size_t since =
                std::max({from, blocks(0.2), last[e.clip] + blocks(3.0)}) - blocks(0.2);
            for (std::size_t b = since; b < from; ++b) h.before = h.before || peak[b] > kHeard;
            last[e.clip] = from;
            if (at != kNone) {
                h.heardAt = static_cast<double>(at) * kBlockSeconds;
                double clip = 0.0, mix = 0.0;
                for (std::size_t b = at; b < at + blocks(0.1) && b < peak.size(); ++b) {
                    clip += tap->second->energy[b];
                    mix += whole.energy[b];
                }
                h.share = mix > 0.0 ? std::sqrt(clip / mix) : 0.0;
            }
            std::printf("%s %d: %-6s at %7.3f s, heard %+5.0f ms, %.2f of the mix\n", mode, level,
                        h.what.c_str(), h.eventAt, 1000.0 * (h.heardAt - h.eventAt), h.share);
            out.push_back(h);
        }
        return out;
    }

    // Every event heard from its frame's first sample to 50 ms after, and not before.
    static void expectHeard(const std::vector<Heard>& heard,
                            const std::vector<std::string>& clips) {
        for (const std::string& clip : clips)
            EXPECT_TRUE(std::any_of(heard.begin(), heard.end(),
                                    [&](const Heard& h) { return h.what == clip; }))
                << "no " << clip << " in the run";
        for (const Heard& h : heard) {
            SCOPED_TRACE(h.what + " at " + std::to_string(h.eventAt) + " s");
            ASSERT_GE(h.heardAt, 0.0) << "not heard";
            EXPECT_GE(h.heardAt, h.eventAt - 1e-3);
            EXPECT_LE(h.heardAt, h.eventAt + 0.05);
            EXPECT_FALSE(h.before);
            // Not lost under the engine and the farm.
            EXPECT_GT(h.share, 0.1);
        }
    }
};

TEST_F(LevelEventsTest, EveryEventOfALevelIsHeardWithin50ms) {
    struct Case {
        const char* mode;
        int level;
        std::vector<std::string> clips;  // what the level has, each at least once
    };
    // Between them, every kind of event of both modes: farming level 2 hitches its trolley,
    // level 4 and the wheat's first level open a gate and plough.
    const Case cases[] = {{"farming", 4, {"coin", "arch", "gate", "plough", "win"}},
                          {"farming", 2, {"hitch", "coin", "arch", "win"}},
                          {"wheat", 1, {"coin", "arch", "gate", "plough", "win"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.level));
        expectHeard(play(c.mode, c.level, false, c.clips), c.clips);
    }
}

TEST_F(LevelEventsTest, AFailureZoneIsHeardByWhatItIsMadeOf) {
    // Driven into its first failure zone: farming level 4's is a quarry's edge, which falls
    // and never splashes; the wheat's first level's is its farm pond, which splashes.
    struct Case {
        const char* mode;
        int level;
        const char* heard;
        const char* never;
    };
    for (const Case& c :
         {Case{"farming", 4, "fall", "splash"}, Case{"wheat", 1, "splash", "fall"}}) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.level));
        std::vector<std::string> silent;
        expectHeard(play(c.mode, c.level, true, {"splash", "fail", "fall"}, &silent),
                    {c.heard, "fail"});
        EXPECT_EQ(silent, std::vector<std::string>{c.never});
    }
}

}  // namespace
}  // namespace fw::test
