// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Replay.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/BitCast.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/FileRead.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Process.hpp"
#include "platform/core/Scene.hpp"
#include "platform/kits/VehicleKit.hpp"
#include "platform/ui/Widgets.hpp"
#include "play/Gameplay.hpp"
#include "state/DeviceTier.hpp"
#include "state/LevelChoice.hpp"
#include "state/Modes.hpp"
#include "state/SceneNames.hpp"

#ifndef FW_GAME_VERSION
// Turns a run into the bytes of a replay file and back, and gives the pieces that start, feed and
// judge a played level. encode writes through Writer and decode reads through Reader, field by
// field in the same order, so a change to one needs the matching change to the other. take and
// apply pass car inputs through the same one-byte scale, so a recorded frame and its replay run on
// equal values. playEvents repeats presses and slides, while contentHash and endStateHash boil
// scene files and final state down to numbers that can be compared.
#define FW_GAME_VERSION "0"
#endif

namespace fw {

namespace {

constexpr char kMagic[4] = {'F', 'W', 'R', 'P'};

// A running hash: the result depends on the order of what is fed in, so two runs compare only if
// both feed the same fields in the same order.
struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    // The length goes in before the bytes so that neighbouring strings cannot run together: "ab"
    // then "c" feeds other bytes than "a" then "bc".
    void str(const std::string& s) {
        u64(s.size());
        bytes(s.data(), s.size());
    }
    void u64(std::uint64_t v) { bytes(&v, sizeof v); }
    // Hashes the bit pattern, with no tolerance: the smallest drift changes the result, and 0.0
    // and -0.0 count as different.
    void f32(float f) { u64(fw::bitCast<std::uint32_t>(f)); }
};

// Builds the file in memory. Integers are split by shifting, low byte first, so the output does
// not depend on the machine's byte order: u16(0x0102) appends 02, then 01.
class Writer {
  public:
    void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void u16(std::uint16_t v) {
        for (int i = 0; i < 2; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void str(const std::string& s) {
        // Length and text are cut at the same 65535 bytes. If only one were cut, the reader would
        // take the next field from the wrong place.
        u16(static_cast<std::uint16_t>(std::min<std::size_t>(s.size(), 0xffff)));
        out_.append(s, 0, std::min<std::size_t>(s.size(), 0xffff));
    }
    // Moves the buffer out, so this is the writer's last call.
    std::string take() { return std::move(out_); }

  private:
    std::string out_;
};

// A cursor over the file's bytes. at_ never passes the end, because need() runs before each
// advance, and so b_.size() - at_ cannot wrap below zero. The bytes are held by reference and must
// outlive the reader; the file name is copied for the error messages.
class Reader {
  public:
    Reader(const std::string& b, const std::string& file) : b_(b), file_(file) {}
    std::uint64_t le(int n) {
        need(static_cast<std::size_t>(n));
        std::uint64_t v = 0;
        // The cast through unsigned char stops a byte such as 0xF0 from being sign-extended, which
        // would set all the higher bits of the result.
        for (int i = 0; i < n; ++i)
            v |= static_cast<std::uint64_t>(static_cast<unsigned char>(b_[at_++])) << (8 * i);
        return v;
    }
    std::uint8_t u8() { return static_cast<std::uint8_t>(le(1)); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(le(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(le(4)); }
    std::uint64_t u64() { return le(8); }
    std::string str() {
        const std::size_t n = u16();
        need(n);
        std::string s = b_.substr(at_, n);
        at_ += n;
        return s;
    }
    // A count of items of at least minBytes each cannot be more than the bytes left.
    std::uint32_t count(std::size_t minBytes, const char* what) {
        const std::uint32_t n = u32();
        // The product is taken in 64 bits, so a huge count cannot wrap round and pass. With 300
        // bytes left, a count of 100 items of 7 bytes needs 700 and is refused before any item is
        // read.
        if (static_cast<std::uint64_t>(n) * minBytes > b_.size() - at_)
            fail(std::string("its ") + what + " count " + std::to_string(n) +
                 " is more than the file holds");
        return n;
    }
    bool atEnd() const { return at_ == b_.size(); }
    [[noreturn]] void fail(const std::string& why) const {
        throw ReplayError(file_ + ": not a replay this game can read: " + why);
    }

  private:
    void need(std::size_t n) {
        if (b_.size() - at_ < n) fail("it ends early (at byte " + std::to_string(at_) + ")");
    }
    const std::string& b_;
    std::string file_;
    std::size_t at_ = 0;
};

// Maps -1..1 to -127..127. The NaN test must come before clamp, which would let a NaN through to
// lround. Halves round away from zero: 0.5 gives 63.5, kept as 64.
std::int8_t quantise(float v) {
    if (!std::isfinite(v)) v = 0.0f;
    v = std::clamp(v, -1.0f, 1.0f);
    return static_cast<std::int8_t>(std::lround(v * 127.0f));
}
// Dividing by the same 127 makes the ends and the middle exact: 127, 0 and -127 give 1, 0 and -1,
// while 64 gives about 0.504.
float unquantise(std::int8_t q) {
    return static_cast<float>(q) / 127.0f;
}

// Runs of equal values, each at most 0xffff long.
template <class T>
std::vector<std::pair<std::uint16_t, T>> runLengths(const std::vector<T>& values) {
    std::vector<std::pair<std::uint16_t, T>> runs;
    for (const T& v : values) {
        // A full run is closed and a new one opened, since its length must fit the file's u16:
        // 70000 equal inputs become runs of 65535 and 4465.
        if (!runs.empty() && runs.back().second == v && runs.back().first < 0xffff)
            ++runs.back().first;
        else
            runs.emplace_back(1, v);
    }
    return runs;
}

}  // namespace

std::string Replay::encode() const {
    // Refused before anything is written, as decode turns down a file with more frames than this.
    if (inputs.size() > kMaxFrames)
        throw ReplayError("the run has " + std::to_string(inputs.size()) +
                          " frames, more than a replay holds (" + std::to_string(kMaxFrames) + ")");
    Writer w;
    for (char c : kMagic) w.u8(static_cast<std::uint8_t>(c));
    w.u16(kFormat);
    w.str(gameVersion);
    w.u64(contentHash);
    w.str(mode);
    w.u8(static_cast<std::uint8_t>(level));
    w.u8(static_cast<std::uint8_t>(vehicle));
    // Goes through int8_t to keep the sign: -1 is written as 0xFF, and decode's cast back to
    // int8_t gives -1 again.
    w.u8(static_cast<std::uint8_t>(static_cast<std::int8_t>(deviceTier)));
    w.u8(static_cast<std::uint8_t>(controlScheme));
    w.u32(static_cast<std::uint32_t>(store.size()));
    for (const auto& e : store) {
        w.str(e.key);
        w.u8(e.isFloat ? 1 : 0);
        // Either type takes four bytes; the flag written just before tells decode how to read
        // them.
        w.u32(e.isFloat ? fw::bitCast<std::uint32_t>(e.floatValue)
                        : static_cast<std::uint32_t>(e.intValue));
    }
    w.u32(static_cast<std::uint32_t>(inputs.size()));
    w.u32(static_cast<std::uint32_t>(events.size()));
    for (const auto& e : events) {
        w.u32(e.frame);
        w.u8(e.kind);
        w.str(e.path);
        // Only a slide carries a value, so decode must know the kind before it can tell how long
        // the event is.
        if (e.kind == ReplayEvent::Slide) w.u32(fw::bitCast<std::uint32_t>(e.value));
    }
    // On the window's clock nearly every frame has a time of its own: one byte for such a
    // frame, two for a run of up to 128 frames of one time.
    std::vector<std::pair<std::uint8_t, std::uint8_t>> tickRuns;
    for (std::uint8_t t : ticks) {
        // Stops at 128 because the head byte has seven bits for the count less one.
        if (!tickRuns.empty() && tickRuns.back().second == t && tickRuns.back().first < 128)
            ++tickRuns.back().first;
        else
            tickRuns.emplace_back(1, t);
    }
    w.u32(static_cast<std::uint32_t>(tickRuns.size()));
    for (const auto& [n, t] : tickRuns) {
        // The top bit of the first byte tells the two forms apart. One frame of 20 ticks is the
        // single byte 0x14; three such frames are 0x82 0x14, where 0x82 is 0x80 plus 3 - 1.
        if (n == 1 && t < 0x80) {
            w.u8(t);
        } else {
            w.u8(static_cast<std::uint8_t>(0x80 | (n - 1)));
            w.u8(t);
        }
    }
    const auto inputRuns = runLengths(inputs);
    w.u32(static_cast<std::uint32_t>(inputRuns.size()));
    for (const auto& [n, in] : inputRuns) {
        w.u16(n);
        w.u8(in.hasCar ? 1 : 0);
        w.u8(static_cast<std::uint8_t>(in.steer));
        w.u8(static_cast<std::uint8_t>(in.throttle));
        w.u8(static_cast<std::uint8_t>(in.brake));
    }
    w.u8(outcome);
    w.u64(endHash);
    return w.take();
}

Replay Replay::decode(const std::string& bytes, const std::string& fileName) {
    Reader r(bytes, fileName);
    Replay p;
    for (char c : kMagic)
        if (r.u8() != static_cast<std::uint8_t>(c)) r.fail("it does not start with FWRP");
    // The format is judged before any further field is read, since the layout of the rest depends
    // on it.
    const std::uint16_t format = r.u16();
    if (format < kFormat)
        r.fail("it is an older version of the replay format (" + std::to_string(format) +
               "; this game reads " + std::to_string(kFormat) + "): record the run again");
    if (format > kFormat)
        r.fail("it is a newer version of the replay format (" + std::to_string(format) +
               "; this game reads " + std::to_string(kFormat) + ")");
    p.gameVersion = r.str();
    p.contentHash = r.u64();
    p.mode = r.str();
    if (!modes::modeNamed(p.mode)) r.fail("its mode \"" + p.mode + "\" is none");
    p.level = r.u8();
    // How many levels a mode has is for its scene to say, when the replay is played.
    if (p.level < 1) r.fail("its level " + std::to_string(p.level) + " is none");
    p.vehicle = r.u8();
    if (p.vehicle > 4) r.fail("its vehicle " + std::to_string(p.vehicle) + " is none");
    p.deviceTier = static_cast<std::int8_t>(r.u8());
    p.controlScheme = r.u8();
    if (p.controlScheme > 3)
        r.fail("its control scheme " + std::to_string(p.controlScheme) + " is none");
    // The least a saved value can take is 7 bytes: 2 for the length of an empty key, 1 for the
    // flag and 4 for the value.
    const std::uint32_t nStore = r.count(7, "saved value");
    for (std::uint32_t i = 0; i < nStore; ++i) {
        SavedPrefs::Entry e{};
        e.key = r.str();
        e.isFloat = r.u8() != 0;
        const std::uint32_t v = r.u32();
        if (e.isFloat)
            e.floatValue = fw::bitCast<float>(v);
        else
            e.intValue = static_cast<int>(v);
        p.store.push_back(std::move(e));
    }
    const std::uint32_t frames = r.u32();
    // No list of this many items follows directly, so count() cannot check the number against the
    // bytes left; this cap bounds the two reserves below.
    if (frames > kMaxFrames)
        r.fail("it claims " + std::to_string(frames) + " frames, more than a replay holds (" +
               std::to_string(kMaxFrames) + ")");
    // An event takes at least 7 bytes: 4 for the frame, 1 for the kind and 2 for the length of an
    // empty path.
    const std::uint32_t nEvents = r.count(7, "event");
    for (std::uint32_t i = 0; i < nEvents; ++i) {
        ReplayEvent e;
        e.frame = r.u32();
        const std::uint8_t kind = r.u8();
        if (kind > ReplayEvent::Slide)
            r.fail("an event of kind " + std::to_string(kind) + " is none");
        e.kind = static_cast<ReplayEvent::Kind>(kind);
        e.path = r.str();
        if (e.kind == ReplayEvent::Slide) {
            e.value = fw::bitCast<float>(r.u32());
            if (!std::isfinite(e.value)) r.fail("a slide to " + e.path + " has no finite value");
        }
        if (e.frame >= frames)
            r.fail("an event at frame " + std::to_string(e.frame) + " is past its end");
        // Events of the same frame may follow one another, but none may go back: playEvents walks
        // the list once with a cursor and would skip a late one.
        if (!p.events.empty() && e.frame < p.events.back().frame)
            r.fail("an event at frame " + std::to_string(e.frame) + " comes after one at frame " +
                   std::to_string(p.events.back().frame));
        p.events.push_back(std::move(e));
    }
    const std::uint32_t nTickRuns = r.count(1, "frame time run");
    p.ticks.reserve(frames);
    for (std::uint32_t i = 0; i < nTickRuns; ++i) {
        const std::uint8_t head = r.u8();
        // Undoes the packing in encode: 0x14 is one frame of 20 ticks, while 0x82 means (0x82 &
        // 0x7f) + 1 = 3 frames whose time is in the next byte.
        const std::uint32_t n = head < 0x80 ? 1u : (head & 0x7fu) + 1u;
        const std::uint8_t t = head < 0x80 ? head : r.u8();
        if (t > kMaxTicks)
            r.fail("a frame time of " + std::to_string(t) + "/" + std::to_string(kTicksPerSecond) +
                   " s is longer than a frame can be");
        // Checked before each insert, so the list never outgrows frames and the subtraction cannot
        // wrap.
        if (n > frames - p.ticks.size()) r.fail("its frame times run past its frame count");
        p.ticks.insert(p.ticks.end(), n, t);
    }
    if (p.ticks.size() != frames) r.fail("its frame times do not cover its frames");
    // A run is 6 bytes: 2 for the count, 1 for the flag and 3 for the inputs.
    const std::uint32_t nRuns = r.count(6, "input run");
    p.inputs.reserve(frames);
    for (std::uint32_t i = 0; i < nRuns; ++i) {
        const std::uint32_t n = r.u16();
        CarInput in;
        in.hasCar = r.u8() != 0;
        in.steer = static_cast<std::int8_t>(r.u8());
        in.throttle = static_cast<std::int8_t>(r.u8());
        in.brake = static_cast<std::int8_t>(r.u8());
        if (n > frames - p.inputs.size()) r.fail("its inputs run past its frame count");
        p.inputs.insert(p.inputs.end(), n, in);
    }
    // With this and the same test on ticks, one frame index is valid in both lists.
    if (p.inputs.size() != frames) r.fail("its inputs do not cover its frames");
    const std::uint8_t outcome = r.u8();
    if (outcome > 2) r.fail("its outcome " + std::to_string(outcome) + " is none");
    p.outcome = static_cast<Outcome>(outcome);
    p.endHash = r.u64();
    // Leftover bytes mean the file and this reader disagree about the layout, even though each
    // field read so far passed.
    if (!r.atEnd()) r.fail("it has bytes after its end");
    return p;
}

void Replay::save(const std::filesystem::path& file) const {
    // Encoded before the file is opened, so a run that is too long throws without truncating a
    // file already there.
    const std::string bytes = encode();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the last buffered bytes, so the test below also catches a write that fails
    // only at that point.
    out.close();
    if (!out) throw ReplayError("cannot write the replay " + file.string());
}

Replay Replay::load(const std::filesystem::path& file) {
    std::string bytes;
    // A read failure is passed on as ReplayError, so callers need to catch just one type for a
    // missing file and a damaged one.
    try {
        bytes = readWholeFile(file, FileKind::Replay);
    } catch (const FileReadError& e) {
        throw ReplayError("cannot read the replay " + file.string() + ": " + e.reason);
    }
    return decode(bytes, file.string());
}

CarInput Replay::take(CarController& car) {
    CarInput in;
    in.hasCar = true;
    in.steer = quantise(car.steer);
    in.throttle = quantise(car.throttle);
    in.brake = quantise(car.brake);
    // Writes the rounded values back to the car, so the frame being recorded runs on what the file
    // will hold: a steer of 0.5 becomes 64/127 here as in the replay.
    apply(in, car);
    return in;
}

// Does not look at hasCar; a caller must skip frames recorded without a car.
void Replay::apply(const CarInput& in, CarController& car) {
    car.steer = unquantise(in.steer);
    car.throttle = unquantise(in.throttle);
    car.brake = unquantise(in.brake);
}

void Replay::playEvents(std::size_t frame, std::size_t* next) const {
    // Events of earlier frames are stepped over without being run, and the loop stops at the first
    // later one. The caller keeps *next between frames, starting at 0.
    for (; *next < events.size() && events[*next].frame <= frame; ++*next) {
        const ReplayEvent& e = events[*next];
        if (e.frame != frame) continue;
        // Scene and object are looked up anew for each event, so an event finds what the ones
        // before it left.
        Scene* scene = engine().scene();
        SceneObject* o = scene ? scene->find(e.path) : nullptr;
        if (!o || o->destroyed()) continue;
        // A press takes only a shown, interactable button, as the player's did; a slide
        // was kept only when it changed the slider, so it is made again as it was.
        if (e.kind == ReplayEvent::Press) {
            if (Button* b = o->get<Button>()) b->press();
        } else if (Slider* sl = o->get<Slider>()) {
            sl->setValue(e.value);
        }
    }
}

namespace {
bool shows(const SceneObject* o) {
    return o && !o->destroyed() && o->activeInHierarchy();
}
// The running manager of either mode (a gameplay scene has one).
const Gameplay* playedManager() {
    for (const modes::Mode* mode : {&modes::farming, &modes::wheat})
        if (const Gameplay* m = Gameplay::running(*mode)) return m;
    return nullptr;
}
}  // namespace

void startPlayedLevel(const std::string& mode, int level) {
    const modes::Mode* played = modes::modeNamed(mode);
    // An unknown mode name falls back to wheat.
    if (!played) played = &modes::wheat;
    fw::currentDeviceTier = deviceTier(systemMemoryMB());
    // The player's level 1 is index 0. Tier, level and time scale are set before the load, so code
    // that runs during it sees the new values.
    played->levelNo() = level - 1;
    setTimeScale(1.0f);
    engine().loadNow(played->gameplayScene);
}

CarController* playedCar() {
    const Gameplay* m = playedManager();
    SceneObject* v = m ? m->spawned : nullptr;
    return v && !v->destroyed() ? v->get<CarController>() : nullptr;
}

// won may be null. It is written on each call, also while the level goes on, and a shown win panel
// sets it even if the fail panel shows too.
bool playedLevelOver(bool* won) {
    const Gameplay* m = playedManager();
    const bool w = m && shows(m->completePanel);
    const bool f = m && shows(m->failPanel);
    if (won) *won = w;
    return w || f;
}

std::string gameVersion() {
    return FW_GAME_VERSION;
}

std::uint64_t contentHash(const std::filesystem::path& assetDir) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(assetDir / "scenes", ec))
        if (e.is_regular_file()) files.push_back(e.path());
    // The order in which a directory is listed is unspecified, so without sorting the same files
    // could give different hashes.
    std::sort(files.begin(), files.end());
    Fnv h;
    for (const auto& f : files) {
        // Only the file name goes in, not its folder, so the same scenes hash alike wherever the
        // assets are installed.
        h.str(f.filename().string());
        try {
            h.str(readWholeFile(f, FileKind::Scene));
        } catch (const FileReadError& e) {
            h.str(e.reason);  // the load of that scene fails and says why
        }
    }
    return h.h;
}

// Objects are hashed in the order the scene visits them, so a different order changes the result
// even when each object is the same. Without a scene, only the clock and the saved values count.
std::uint64_t endStateHash() {
    Fnv h;
    h.u64(fw::bitCast<std::uint64_t>(gameTime()));
    if (const Scene* s = engine().scene()) {
        s->forEachObject([&](const SceneObject& o) {
            h.str(o.name);
            h.u64(o.activeSelf() ? 1 : 0);
            const glm::vec3 p = o.worldPosition();
            const glm::quat q = o.worldRotation();
            for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) h.f32(f);
        });
    }
    for (const auto& e : SavedPrefs::instance().all()) {
        h.str(e.key);
        h.u64(e.isFloat ? fw::bitCast<std::uint32_t>(e.floatValue)
                        : static_cast<std::uint32_t>(e.intValue));
    }
    return h.h;
}

}  // namespace fw
