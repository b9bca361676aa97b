#include "platform/audio/SoundFiles.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace fw::audio {

const std::vector<std::string>& soundNames() {
    static const std::vector<std::string> names = {
        // The engine's layers, cross-faded by revolutions (EngineSound).
        "engine_idle", "engine_low", "engine_high", "engine_load",
        // What the scenes' audio sources name.
        "coin", "music0", "music1", "music2", "music3",
        // The world and the interface.
        "brake", "skid", "hit", "splash", "plough", "seeder", "cutter", "hitch", "gate", "arch",
        "win", "fail", "button", "panel", "pause", "birds", "wind", "crickets"};
    return names;
}

std::optional<std::vector<unsigned char>> readSoundFile(const std::filesystem::path& file,
                                                        std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = file.string() + ": cannot be read (" + ec.message() + ")";
        return std::nullopt;
    }
    if (size > kMaxSoundFileBytes) {
        error = file.string() + ": " + std::to_string(size) + " bytes, more than the " +
                std::to_string(kMaxSoundFileBytes) + " a sound may have";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    if (!in ||
        !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    return bytes;
}

std::optional<Clip> decodeVorbis(const unsigned char* data, std::size_t size,
                                 const std::string& name, const std::string& where,
                                 std::string& error) {
    if (size > kMaxSoundFileBytes) {
        error = where + ": too large to be a sound";
        return std::nullopt;
    }
    int code = 0;
    struct Close {
        void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
    };
    // The decoder takes all its memory from this arena: its own error paths leave
    // allocations behind otherwise, and a stream cannot ask for more than the arena holds.
    std::vector<char> arena(kDecoderArenaBytes);
    const stb_vorbis_alloc alloc{arena.data(), static_cast<int>(arena.size())};
    std::unique_ptr<stb_vorbis, Close> v(
        stb_vorbis_open_memory(data, static_cast<int>(size), &code, &alloc));
    if (!v) {
        error = where + ": not an Ogg Vorbis stream (decoder error " + std::to_string(code) + ")";
        return std::nullopt;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v.get());
    if (info.channels < 1 || info.channels > 2 || info.sample_rate < 8000 ||
        info.sample_rate > 96000) {
        error = where + ": " + std::to_string(info.channels) + " channels at " +
                std::to_string(info.sample_rate) + " Hz; a sound is mono or stereo, 8 to 96 kHz";
        return std::nullopt;
    }
    Clip clip;
    clip.name = name;
    clip.sampleRate = static_cast<int>(info.sample_rate);
    const std::size_t cap = static_cast<std::size_t>(kMaxClipSeconds * info.sample_rate);
    constexpr int kChunk = 4096;
    float buf[kChunk * 2];
    for (;;) {
        int frames = stb_vorbis_get_samples_float_interleaved(v.get(), info.channels, buf,
                                                              kChunk * info.channels);
        if (frames <= 0) break;
        for (int i = 0; i < frames; ++i) {
            float s = 0.0f;
            for (int c = 0; c < info.channels; ++c) s += buf[i * info.channels + c];
            s /= static_cast<float>(info.channels);
            // A damaged stream can decode to anything: keep the mixer's input finite.
            clip.samples.push_back(std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f);
        }
        if (clip.samples.size() > cap) {
            error =
                where + ": longer than " + std::to_string(static_cast<int>(kMaxClipSeconds)) + " s";
            return std::nullopt;
        }
    }
    if (clip.samples.empty()) {
        error = where + ": holds no sound";
        return std::nullopt;
    }
    return clip;
}

ClipBank loadGameClips(const std::filesystem::path& soundDir, int sampleRate,
                       std::vector<std::string>& problems) {
    ClipBank bank = makeStandardClips(sampleRate);
    for (const std::string& name : soundNames()) {
        const std::filesystem::path file = soundDir / (name + ".ogg");
        std::string error;
        auto bytes = readSoundFile(file, error);
        std::optional<Clip> clip;
        if (bytes) clip = decodeVorbis(bytes->data(), bytes->size(), name, file.string(), error);
        if (clip)
            bank.add(std::move(*clip));
        else
            problems.push_back(error);
    }
    return bank;
}

}  // namespace fw::audio
