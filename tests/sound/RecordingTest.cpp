// SPDX-License-Identifier: GPL-3.0-or-later
// The game heard: scenario runs recorded through the mixer (--record-audio) and measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string_view>

#include <ebur128.h>
#include <unistd.h>

#include "app/AutoplayCommand.hpp"
#include "app/ScenarioRunner.hpp"
#include "platform/audio/SoundFiles.hpp"
#include "platform/audio/WavRecorder.hpp"
#include "sound/Listening.hpp"

namespace fw::test {
namespace {

struct Recording {
    audio::WavData wav;
    double seconds() const { return wav.samples.size() / 2.0 / wav.sampleRate; }
    // Seconds counted back from the end of the run, where the scenario's last steps are.
    std::vector<float> beforeEnd(double from, double to) const {
        return monoSpan(wav.samples, wav.sampleRate, seconds() - from, seconds() - to);
    }
};

// A file of this test's own: the same test may run at once in another build of the tree.
std::filesystem::path recordingFile() {
    return std::filesystem::temp_directory_path() /
           ("fw-rec-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".wav");
}

Recording record(const std::string& scenario) {
    const auto file = recordingFile();
    ScenarioOptions o;
    o.recordAudio = file;
    std::istringstream text(scenario);
    std::ostringstream out;
    EXPECT_EQ(runScenarioText(text, "recording", out, o), 0) << out.str();
    Recording r;
    std::string error;
    EXPECT_TRUE(audio::readWav(file, r.wav, error)) << error;
    std::filesystem::remove(file);
    EXPECT_EQ(r.wav.channels, 2);
    return r;
}

// A level handed over, the vehicle standing a second, then full throttle for two seconds,
// then the throttle let go for two and a half.
std::string throttleRun(const std::string& mode, int level, int vehicle) {
    const bool wheat = mode == "wheat";
    const std::string manager = wheat ? "Gameplay2" : "Gameplay1";
    return "start\n"
           "set static " +
           std::string(wheat ? "LevelSelection2" : "LevelSelection1") + "::LevelNo " +
           std::to_string(level) +
           "\n"
           "set static VehicleSelection::_index " +
           std::to_string(vehicle) + "\nscene " + (wheat ? "Gameplay_Wheat" : "Gameplay") +
           "\nwait 3.1\npress " + manager + ".InstructionPannels.child(" + std::to_string(level) +
           ").child(2)\nexpect active " + manager + ".InstructionPannels.child(" +
           std::to_string(level) +
           ") false\n"
           "wait 1\n"
           "drive 1 0 2\n"
           "wait 2.5\n";
}

TEST(Recording, TheEnginesFundamentalRisesWithThrottleAndFallsOnRelease) {
    struct Case {
        const char* mode;
        int level, vehicle;
    };
    // Both modes, the smallest tractor and the biggest machine.
    const Case cases[] = {{"farming", 3, 0}, {"wheat", 0, 4}};
    double idleHz[2] = {};
    for (int i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.mode) + " vehicle " + std::to_string(c.vehicle));
        Recording r = record(throttleRun(c.mode, c.level, c.vehicle));
        const int rate = r.wav.sampleRate;
        const double idle = fundamentalHz(r.beforeEnd(5.2, 4.6), rate);
        const double early = fundamentalHz(r.beforeEnd(4.3, 4.0), rate);
        const double revved = fundamentalHz(r.beforeEnd(2.9, 2.5), rate);
        const double released = fundamentalHz(r.beforeEnd(0.5, 0.0), rate);
        EXPECT_GT(idle, 15.0);
        EXPECT_GT(early, idle * 1.15);
        EXPECT_GT(revved, idle * 1.3);
        EXPECT_LT(released, revved * 0.9);
        std::printf("%s: idle %.1f Hz, 0.3 s in %.1f, revved %.1f, released %.1f\n", c.mode, idle,
                    early, revved, released);
        idleHz[i] = idle;
    }
    // The big machine idles lower than the small tractor.
    EXPECT_LT(idleHz[1], idleHz[0] * 0.8);
}

TEST(Recording, AButtonPressAndABrakeAreHeardWithin50ms) {
    // The level handed over with its OK button, then a run up the lane, a second rolling
    // with the throttle let go (the engine's load, loud in the squeal's band, dies away)
    // and the throttle against the roll: the brakes.
    Recording r = record(
        "start\nset static LevelSelection1::LevelNo 3\nscene Gameplay\nwait 3.6\n"
        "press Gameplay1.InstructionPannels.child(3).child(2)\n"
        "wait 1.5\ndrive 1 0 2.5\ndrive 0 0 1\ndrive -1 0 1\n");
    struct Event {
        const char* what;
        double at;      // seconds before the end of the run
        double centre;  // the band the sound stands out in
    };
    const Event events[] = {{"the button's tick", 6.0, 1800.0},
                            {"the brakes' squeal and skid", 1.0, 2900.0}};
    for (const Event& e : events) {
        SCOPED_TRACE(e.what);
        // The 50 ms after the event against the 250 ms before it, in the sound's own band.
        const double before =
            bandRms(r.beforeEnd(e.at + 0.3, e.at + 0.05), r.wav.sampleRate, e.centre, 8.0);
        const double after =
            bandRms(r.beforeEnd(e.at, e.at - 0.05), r.wav.sampleRate, e.centre, 8.0);
        EXPECT_GT(after, 4.0 * before + 1e-4) << before << " then " << after;
    }
}

float loudest(const std::vector<float>& x) {
    float l = 0.0f;
    for (float s : x) l = std::max(l, std::fabs(s));
    return l;
}

TEST(Recording, WhilePausedOnlyTheInterfaceIsHeard) {
    // The pause button, the 3 s the game runs on muted, the pause panel, and the settings
    // button of the pause panel pressed a second before the end.
    Recording r = record(
        "start\nset static LevelSelection1::LevelNo 3\nscene Gameplay\nwait 3.1\n"
        "press Gameplay1.InstructionPannels.child(3).child(2)\nwait 1\n"
        "press Gameplay1.allconttrol.child(0)\n"  // the pause button
        "wait 4\npress Gameplay1.pausep.child(5)\nwait 1\n");
    const int rate = r.wav.sampleRate;
    EXPECT_GT(rms(r.beforeEnd(6.0, 5.1)), 0.01);  // the level, before the pause
    // The press's click and the pause's tones come through the mute (after the first
    // frame, where the world ramps down).
    EXPECT_GT(rms(r.beforeEnd(4.95, 4.7)), 1e-3);
    // Then nothing of the world, while the game runs on muted and once time stands.
    EXPECT_LT(loudest(r.beforeEnd(4.55, 2.05)), 1e-4f);
    // The pause panel opening, and a button of it clicking within 50 ms of its press.
    EXPECT_GT(rms(r.beforeEnd(2.0, 1.7)), 1e-3);
    const double quiet = bandRms(r.beforeEnd(1.3, 1.05), rate, 1800.0, 8.0);
    const double click = bandRms(r.beforeEnd(1.0, 0.95), rate, 1800.0, 8.0);
    EXPECT_GT(click, 4.0 * quiet + 1e-4) << quiet << " then " << click;
    EXPECT_LT(loudest(r.beforeEnd(0.6, 0.0)), 1e-4f);
}

// Farming level 4 as a player starts it: along the lane, the coins, then carried to the
// field and into its strips at full throttle (reached 1.67 s before the end).
const char* const kIntoTheField =
    "start\nset static LevelSelection1::LevelNo 3\nscene Gameplay\nwait 3.1\n"
    "press Gameplay1.InstructionPannels.child(3).child(2)\n"
    "drive 1 0 2.5\nwait 0.5\n"
    "enter Gameplay1.MyPlayer Gameplay1.Levels[3].child(0).child(8)\nwait 2.1\n"
    "drive 1 0 4\n";

TEST(Recording, ThePloughLoadsTheEngineAndChurnsTheSoil) {
    Recording r = record(kIntoTheField);
    const int rate = r.wav.sampleRate;
    // The 0.3 s before the strips against 0.4 to 1 s into them: lower and louder, though
    // the vehicle still gathers speed (measured: 86.0 → 79.0 Hz, 0.074 → 0.091).
    const auto before = r.beforeEnd(2.0, 1.7), working = r.beforeEnd(1.3, 0.7);
    const double hzBefore = fundamentalHz(before, rate), hzWorking = fundamentalHz(working, rate);
    const double loudBefore = bandRms(before, rate, 60.0, 0.7);
    const double loudWorking = bandRms(working, rate, 60.0, 0.7);
    std::printf("before the strips %.1f Hz at %.4f, ploughing %.1f Hz at %.4f\n", hzBefore,
                loudBefore, hzWorking, loudWorking);
    EXPECT_GT(hzWorking, 15.0);
    EXPECT_LT(hzWorking, 0.96 * hzBefore);
    EXPECT_GT(loudWorking, 1.12 * loudBefore);
}

TEST(Recording, ALevelNeitherClipsNorSoundsAbove18kHz) {
    Recording r = record(
        "start\nset static LevelSelection1::LevelNo 3\nscene Gameplay\nwait 3.1\n"
        "press Gameplay1.InstructionPannels.child(3).child(2)\n"
        "drive 1 0 6\nwait 1\ndrive 1 0.6 3\n");
    float peak = 0.0f;
    for (float s : r.wav.samples) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.05f);
    EXPECT_LT(peak, 0.99f);
    const auto heard = r.beforeEnd(r.seconds() - 3.2, 0.0);
    // -60 dB of the energy: aliasing or a resampler's images would stand far above that.
    EXPECT_LT(energyAbove(heard, r.wav.sampleRate, 18000.0), 1e-6);
}

double integratedLufs(const audio::WavData& wav) {
    ebur128_state* st = ebur128_init(2, static_cast<unsigned long>(wav.sampleRate), EBUR128_MODE_I);
    ebur128_add_frames_float(st, wav.samples.data(), wav.samples.size() / 2);
    double lufs = 0.0;
    ebur128_loudness_global(st, &lufs);
    ebur128_destroy(&st);
    return lufs;
}

TEST(Recording, ALevelPlaysAtMinus16LufsWithTheDefaultVolume) {
    Recording r = record(kIntoTheField);
    const double lufs = integratedLufs(r.wav);
    std::printf("farming level 4: %.2f LUFS\n", lufs);
    EXPECT_NEAR(lufs, -16.0, 1.0);
}

TEST(Recording, EveryMusicTrackLoopsWithoutAClickAtItsSeam) {
    std::vector<std::string> problems;
    audio::ClipBank bank =
        audio::loadGameClips(std::filesystem::path(FW_ASSET_DIR) / "sounds", 44100, problems);
    for (const char* name : {"music0", "music1", "music2", "music3"}) {
        SCOPED_TRACE(name);
        const audio::Clip* c = bank.find(name);
        ASSERT_NE(c, nullptr);
        const auto& s = c->samples;
        const std::size_t n = s.size();
        ASSERT_GT(n, 44100u);
        // A click is a jump no neighbouring pair of samples makes: compare the step across
        // the seam with the largest steps inside the tune, and the high-passed energy of a
        // few milliseconds round the seam with that of every other such stretch.
        auto step = [&](std::size_t i) { return std::fabs(s[(i + 1) % n] - s[i]); };
        std::vector<float> steps;
        for (std::size_t i = 0; i + 1 < n; ++i) steps.push_back(step(i));
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
        const float p999 = steps[steps.size() * 999 / 1000];
        EXPECT_LE(step(n - 1), p999) << "a jump of " << step(n - 1) << " at the seam";
        constexpr std::size_t W = 256;
        auto hf = [&](std::size_t centre) {
            double e = 0.0;
            for (std::size_t k = 0; k < W; ++k) {
                std::size_t i = (centre + n - W / 2 + k) % n;
                double d = s[(i + 1) % n] - 2.0 * s[i] + s[(i + n - 1) % n];
                e += d * d;
            }
            return e;
        };
        std::vector<double> others;
        for (std::size_t at = W; at + W < n; at += W) others.push_back(hf(at));
        std::sort(others.begin(), others.end());
        EXPECT_LE(hf(0), others[others.size() * 99 / 100]) << "the seam's high band";
    }
}

TEST(Recording, AnAutopilotsLevelIsRecordedOnItsFrames) {
    // The headless game's autopilot with --record-audio: the file is as long as the level's
    // run, a frame of 1/60 s after another, and heard.
    const auto file = recordingFile();
    const CommandLine cl = parseCommandLine(
        {"--headless", "--autoplay", "farming:2", "--record-audio", file.string()});
    std::ostringstream out, err;
    ASSERT_EQ(runAutoplayCommand(cl, out, err), 0) << out.str() << err.str();
    double seconds = 0.0;
    ASSERT_EQ(std::sscanf(out.str().c_str(), "farming 2 won %lf s", &seconds), 1) << out.str();
    Recording r;
    std::string error;
    ASSERT_TRUE(audio::readWav(file, r.wav, error)) << error;
    std::filesystem::remove(file);
    EXPECT_NEAR(r.seconds(), seconds, 0.01);
    EXPECT_GT(rms(r.beforeEnd(r.seconds(), 0.0)), 0.01);
}

// How alike a stretch of a recording is to a clip played from near `from` seconds into it:
// the best normalised correlation over the clip's offsets within 50 ms of that.
double likeness(const std::vector<float>& heard, const audio::Clip& clip, double from) {
    const auto& c = clip.samples;
    const auto centre = static_cast<long>(from * clip.sampleRate);
    double best = 0.0, eh = 0.0;
    for (float v : heard) eh += static_cast<double>(v) * v;
    for (long at = std::max(0L, centre - clip.sampleRate / 20); at < centre + clip.sampleRate / 20;
         ++at) {
        if (at + static_cast<long>(heard.size()) > static_cast<long>(c.size())) break;
        double s = 0.0, ec = 0.0;
        for (std::size_t i = 0; i < heard.size(); ++i) {
            const double x = c[static_cast<std::size_t>(at) + i];
            s += heard[i] * x;
            ec += x * x;
        }
        if (eh > 0.0 && ec > 0.0) best = std::max(best, s / std::sqrt(eh * ec));
    }
    return best;
}

// A stretch of a recording and the music track it should be.
struct Stretch {
    const char* what;
    double beforeEnd;  // where the stretch starts, seconds before the end of the run
    double intoTrack;  // where the track is then, to a frame (loads take a few)
    const char* track;
};

// Each stretch sounds like its own track (above `own`) and like none of the others (below 0.8).
void expectTracks(const Recording& r, std::initializer_list<Stretch> stretches, double own) {
    std::vector<std::string> problems;
    const audio::ClipBank bank =
        audio::loadGameClips(std::filesystem::path(FW_ASSET_DIR) / "sounds", 44100, problems);
    constexpr double kSpan = 2048.0 / 44100.0;
    for (const Stretch& st : stretches) {
        SCOPED_TRACE(st.what);
        const std::vector<float> heard = r.beforeEnd(st.beforeEnd, st.beforeEnd - kSpan);
        for (const char* track : {"music0", "music1", "music2", "music3"}) {
            const double like = likeness(heard, *bank.find(track), st.intoTrack);
            std::printf("%s: %s %.3f\n", st.what, track, like);
            if (std::string_view(track) == st.track)
                EXPECT_GT(like, own) << track;
            else
                EXPECT_LT(like, 0.8) << track;
        }
    }
}

TEST(Recording, EachScreenPlaysTheTrackItsPlayerChose) {
    // The main menu starts the first track; its next arrow switches to the second, and the
    // mode selection's player carries the second on, from its start.
    // (The menu's buttons take presses once its opening is over, after 3 s.)
    Recording r = record(
        "scene Mainmenu\nwait 3.1\npress Music.forwardBtn\nexpect value Music::_index 1\nwait 2\n"
        "scene \"Mode Selection\"\nwait 2\n");
    expectTracks(r,
                 {{"the main menu", 5.0, 2.15, "music0"},
                  {"after the next arrow", 3.0, 1.03, "music1"},
                  {"the mode selection", 1.0, 1.02, "music1"}},
                 0.99);
}

// The showroom and the two level selections carry no player: each plays its own track from
// its start, and none of the others (whatever else a screen sounds is mixed in, so its own
// track is a little under a perfect likeness).
TEST(Recording, ScreensWithoutAPlayerPlayTheirOwnTrack) {
    Recording r = record(
        "scene \"Vehicale Selection\"\nwait 2\nscene \"Level Selection\"\nwait 2\n"
        "scene \"Level Selection 1\"\nwait 2\n");
    expectTracks(r,
                 {{"the showroom", 5.0, 1.02, "music1"},
                  {"the farming levels", 3.0, 1.02, "music2"},
                  {"the wheat levels", 1.0, 1.02, "music3"}},
                 0.95);
}

}  // namespace
}  // namespace fw::test
