// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/SoundFiles.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>

#include "platform/core/FileRead.hpp"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>

namespace fw::audio {

// Turns the game's sound files into a bank of mono clips. loadGameClips walks the name list, reads
// a file's bytes with readSoundFile and passes them to decodeVorbis, which runs libvorbisfile over
// memory through small read, seek and tell callbacks. Failures travel as an empty optional plus a
// message in the caller's error string, so one bad file costs one entry in the problem list and
// the loop goes on.
const std::vector<std::string>& soundNames() {
    static const std::vector<std::string> names = {
        // The engine's layers, cross-faded by revolutions (EngineSound).
        "engine_idle", "engine_low", "engine_high", "engine_load",
        // What the scenes' audio sources name.
        "coin", "music0", "music1", "music2", "music3",
        // The world and the interface.
        "brake", "skid", "hit", "splash", "plough", "seeder", "cutter", "hitch", "gate", "arch",
        "win", "fail", "button", "panel", "pause", "birds", "wind", "crickets", "fall",
        // The farms' animals, heard from afar (FarmAnimals).
        "cow", "sheep", "dog", "rooster"};
    return names;
}

// Only FileReadError is turned into a message here; another exception passes through to the
// caller. On success error is left as it was, so test the optional and not the string.
std::optional<std::vector<unsigned char>> readSoundFile(const std::filesystem::path& file,
                                                        std::string& error) {
    try {
        // Through the one opener, kept inside the folder of sounds the file is in.
        const std::string bytes = readWholeFile(file, FileKind::Sound, file.parent_path());
        return std::vector<unsigned char>(bytes.begin(), bytes.end());
    } catch (const FileReadError& e) {
        error = e.what();
        return std::nullopt;
    }
}

namespace {
// libvorbisfile reads the stream through these, from the bytes in memory.
struct Memory {
    const unsigned char* data;
    std::size_t size;
    std::size_t at = 0;
};
// Follows fread: the result counts whole items, not bytes. With 100 bytes left, a request for 4096
// items of size 1 copies 100 and returns 100; the next one returns 0, the end of the data.
std::size_t readMemory(void* out, std::size_t size, std::size_t count, void* self) {
    auto* m = static_cast<Memory*>(self);
    const std::size_t want = size * count;
    const std::size_t n = std::min(want, m->size - m->at);
    if (n) std::memcpy(out, m->data + m->at, n);
    m->at += n;
    return size ? n / size : 0;
}
// A target outside the data is refused before the position is touched. Landing exactly on size is
// allowed, since the decoder seeks to the end to learn the stream's length.
int seekMemory(void* self, ogg_int64_t offset, int whence) {
    auto* m = static_cast<Memory*>(self);
    const ogg_int64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? static_cast<ogg_int64_t>(m->at)
                                                  : static_cast<ogg_int64_t>(m->size);
    const ogg_int64_t to = base + offset;
    if (to < 0 || to > static_cast<ogg_int64_t>(m->size)) return -1;
    m->at = static_cast<std::size_t>(to);
    return 0;
}
long tellMemory(void* self) {
    return static_cast<long>(static_cast<Memory*>(self)->at);
}
}  // namespace

std::optional<Clip> decodeVorbis(const unsigned char* data, std::size_t size,
                                 const std::string& name, const std::string& where,
                                 std::string& error) {
    // The bytes come from the opener, which caps them; a caller's own bytes are held to the same.
    if (size > maxFileBytes(FileKind::Sound)) {
        error = where + ": too large to be a sound";
        return std::nullopt;
    }
    Memory mem{data, size};
    OggVorbis_File vf;
    // The null entry is the close callback: the bytes belong to the caller, so there is nothing to
    // close.
    const ov_callbacks calls{readMemory, seekMemory, nullptr, tellMemory};
    if (int code = ov_open_callbacks(&mem, &vf, nullptr, 0, calls); code != 0) {
        error = where + ": not an Ogg Vorbis stream (decoder error " + std::to_string(code) + ")";
        return std::nullopt;
    }
    // Declared only after a successful open, because a failed ov_open_callbacks leaves nothing to
    // clear. From here on each return, early or not, releases the decoder's state.
    struct Close {
        OggVorbis_File* f;
        ~Close() { ov_clear(f); }
    } close{&vf};
    // These limits come before the loop, which divides by the channel count and sizes its cap from
    // the rate.
    const vorbis_info* info = ov_info(&vf, -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate < 8000 ||
        info->rate > 96000) {
        error = where + ": " + std::to_string(info ? info->channels : 0) + " channels at " +
                std::to_string(info ? info->rate : 0) +
                " Hz; a sound is mono or stereo, 8 to 96 kHz";
        return std::nullopt;
    }
    Clip clip;
    clip.name = name;
    clip.sampleRate = static_cast<int>(info->rate);
    // A count of mono samples: at 48000 Hz, 180 s gives 8,640,000. It is compared with what was
    // really decoded, not with a length the stream states.
    const std::size_t cap = static_cast<std::size_t>(kMaxClipSeconds * info->rate);
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        // Gives at most 4096 frames, one float array per channel. The arrays belong to the decoder
        // and hold only until the next call, so they are mixed down at once.
        const long frames = ov_read_float(&vf, &pcm, 4096, &section);
        if (frames == OV_HOLE) continue;  // a damaged page skipped: decoding goes on
        if (frames < 0) {
            error = where + ": damaged (decoder error " + std::to_string(frames) + ")";
            return std::nullopt;
        }
        if (frames == 0) break;
        // A chained stream may change its layout; only the first one's is heard.
        const vorbis_info* now = ov_info(&vf, section);
        // The smaller count keeps pcm[c] within the arrays this section has. If a stereo stream is
        // followed by a mono one, channels becomes 1 and pcm[1] is not touched.
        const int channels = now ? std::min(now->channels, info->channels) : 1;
        for (long i = 0; i < frames; ++i) {
            float s = 0.0f;
            for (int c = 0; c < channels; ++c) s += pcm[c][i];
            s /= static_cast<float>(channels);
            // A damaged stream can decode to anything: keep the mixer's input finite.
            clip.samples.push_back(std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f);
        }
        // Checked after each block, so the clip overshoots the cap by less than one block before
        // it is refused.
        if (clip.samples.size() > cap) {
            error =
                where + ": longer than " + std::to_string(static_cast<int>(kMaxClipSeconds)) + " s";
            return std::nullopt;
        }
    }
    // A stream can open properly and still yield no frames; that counts as a failure, so a
    // returned clip has at least one sample.
    if (clip.samples.empty()) {
        error = where + ": holds no sound";
        return std::nullopt;
    }
    return clip;
}

ClipBank loadGameClips(const std::filesystem::path& soundDir, int sampleRate,
                       std::vector<std::string>& problems) {
    // sampleRate shapes the synthesised clips only; a decoded clip carries its stream's own rate.
    // The bank is filled with these first, so a name whose file fails keeps its synthesised clip
    // if it has one.
    ClipBank bank = makeStandardClips(sampleRate);
    for (const std::string& name : soundNames()) {
        const std::filesystem::path file = soundDir / (name + ".ogg");
        std::string error;
        auto bytes = readSoundFile(file, error);
        std::optional<Clip> clip;
        // Skipped when reading failed, so error still holds the reader's message. Either way it
        // describes the step that failed by the time it is pushed.
        if (bytes) clip = decodeVorbis(bytes->data(), bytes->size(), name, file.string(), error);
        if (clip)
            bank.add(std::move(*clip));
        else
            problems.push_back(error);
    }
    return bank;
}

}  // namespace fw::audio
