// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Replays: a level run kept as its inputs, compact and versioned, so it can be played
// again frame for frame. The engine is deterministic, so the same start and the same
// inputs give the same end state; its hash says whether a replay still plays the same.
//
// File layout (little-endian), format 2:
//   "FWRP" u16 format
//   str gameVersion   u64 contentHash (the scene files)
//   str mode  u8 level (1..10)  u8 vehicle  i8 deviceTier  u8 controlScheme
//   u32 n, n × (str key, u8 isFloat, i32 or f32 value)      the store at the start
//   u32 frames
//   u32 n, n × (u32 frame, u8 kind, str objectPath [f32 value])
//                                     what the player did before a frame, in order: a button
//                                     pressed (kind 0), a slider moved to value (kind 1)
//   u32 n, n × (u8 ticks below 0x80: one frame | u8 0x80 + count - 1, u8 ticks: 1..128 frames)
//                                     each frame's time in 1/1200 s, run-length coded
//   u32 n, n × (u16 count, u8 hasCar, i8 steer, i8 throttle, i8 brake)
//                                                           car inputs, run-length coded
//   u8 outcome (0 neither, 1 won, 2 failed)  u64 endHash   what the recording saw
// str is u16 length + bytes. Inputs are kept as 1/127ths (a key gives -1, 0 or 1) and frame
// times as whole ticks; the recorder runs the car and the frame on the same rounded values as
// it writes, so the recorded run is the one that replays.
//
// Format 1 kept neither slider moves nor frame times (every frame was 1/60 s); it is refused
// as an older version, since a run that moved a slider would not replay.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/store/SavedPrefs.hpp"

namespace fw {

class CarController;

// A replay file that cannot be read; the message names the file and what is wrong.
class ReplayError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct CarInput {
    bool hasCar = false;
    std::int8_t steer = 0, throttle = 0, brake = 0;
    bool operator==(const CarInput&) const = default;
};

// Something the player did between two frames, kept with the frame it came before.
struct ReplayEvent {
    enum Kind : std::uint8_t { Press = 0, Slide = 1 };
    std::uint32_t frame = 0;
    Kind kind = Press;
    std::string path;    // the button's or slider's object
    float value = 0.0f;  // a slide's new value
    bool operator==(const ReplayEvent&) const = default;
};

struct Replay {
    static constexpr std::uint16_t kFormat = 2;
    // Frame times are whole ticks: 1/60 s is 20 of them, and the window's longest frame
    // (0.1 s) is 120.
    static constexpr int kTicksPerSecond = 1200;
    static constexpr std::uint8_t kMaxTicks = 120;
    // Over a day and a half at 60 frames a second; a file claiming more is damaged, and
    // reading it must not reserve gigabytes on its word.
    static constexpr std::uint32_t kMaxFrames = 8'000'000;
    static constexpr double seconds(std::uint8_t ticks) {
        return static_cast<double>(ticks) / kTicksPerSecond;
    }
    std::string gameVersion;
    std::uint64_t contentHash = 0;
    std::string mode;  // farming or wheat
    int level = 1;     // as the player sees it
    int vehicle = 0;
    int deviceTier = 0;
    int controlScheme = 0;
    std::vector<SavedPrefs::Entry> store;
    std::vector<ReplayEvent> events;  // by frame, in the order they happened
    std::vector<CarInput> inputs;     // one per frame
    std::vector<std::uint8_t> ticks;  // one per frame: its time
    enum Outcome : std::uint8_t { Neither = 0, Won = 1, Failed = 2 };
    Outcome outcome = Neither;
    std::uint64_t endHash = 0;

    std::string encode() const;
    static Replay decode(const std::string& bytes, const std::string& fileName);
    void save(const std::filesystem::path& file) const;
    static Replay load(const std::filesystem::path& file);

    // Rounds the car's inputs to what a replay keeps, in place, and returns them.
    static CarInput take(CarController& car);
    static void apply(const CarInput& in, CarController& car);
    // Does again what the player did before frame `frame`: the events from *next on that
    // belong to it (next moves past them). A button takes the press only when shown and
    // interactable, as it took the player's; an object no longer there takes nothing.
    void playEvents(std::size_t frame, std::size_t* next) const;
};

// Starts level (1..10) of mode as a replay starts it: the device tier of this machine, the
// chosen vehicle, the level's scene loaded now.
void startPlayedLevel(const std::string& mode, int level);
// The vehicle of the level being played (farming or wheat), or null.
CarController* playedCar();
// The level being played shows its win or its fail panel.
bool playedLevelOver(bool* won);

// The game's version, as built.
std::string gameVersion();
// A hash of every scene file (names and bytes, in name order) under assetDir/scenes.
std::uint64_t contentHash(const std::filesystem::path& assetDir);
// A hash of the state a run ends in: every object's name, active flag, position and
// rotation, the game clock, the frame count and the saved values.
std::uint64_t endStateHash();

}  // namespace fw
