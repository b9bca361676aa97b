// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/WavRecorder.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fw::audio {

namespace {
// Records the mixer's output to a 16-bit stereo WAV file and reads such files back. The
// constructor writes a header for zero frames to reserve its 44 bytes, advance appends samples as
// time passes, and finish returns to the start to write the header again with the real length. The
// byte helpers spell out little-endian order, so the header does not depend on the machine.
void put32(char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void put16(char* p, std::uint16_t v) {
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>(v >> 8);
}
// The top byte is widened before its shift, as it could otherwise run into the sign bit of an int.
std::uint32_t get32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t get16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// A frame is 4 bytes, two channels of 16 bits, so 48000 frames give a data size of 192000 and a
// RIFF size of 192036. The cap leaves room for the 36 added below, which would otherwise wrap
// round.
void header(char* h, int rate, std::uint64_t frames) {
    const std::uint32_t data =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(frames * 4, 0xFFFFFFFFull - 36));
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, 36 + data);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1);  // PCM
    put16(h + 22, 2);
    put32(h + 24, static_cast<std::uint32_t>(rate));
    put32(h + 28, static_cast<std::uint32_t>(rate) * 4);
    put16(h + 32, 4);
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, data);
}
}  // namespace

WavRecorder::WavRecorder(Mixer& mixer, std::filesystem::path file)
    : mixer_(mixer), file_(std::move(file)) {
    out_.open(file_, std::ios::binary | std::ios::trunc);
    char h[44];
    header(h, mixer_.outputRate(), 0);
    if (!out_ || !out_.write(h, sizeof h)) error_ = file_.string() + ": cannot be written";
}

// An error met while finishing here can no longer be asked for; call finish() first to see it.
WavRecorder::~WavRecorder() {
    finish();
}

void WavRecorder::advance(double dt) {
    if (!ok() || finished_ || dt <= 0.0) return;
    // Fractions of a frame carry over, so rounding does not drift. At 48000 Hz, steps of 0.0333 s
    // owe 1598.4 frames each: from zero, the first three calls write 1598, 1598 and 1599.
    owed_ += dt * mixer_.outputRate();
    const int n = static_cast<int>(owed_);
    if (n <= 0) return;
    owed_ -= n;
    mix_.resize(static_cast<std::size_t>(2 * n));
    pcm_.resize(mix_.size());
    mixer_.mix(mix_.data(), n);
    // Clamping first keeps the product within ±32767, which fits 16 bits; 0.5 becomes 16384.
    for (std::size_t i = 0; i < mix_.size(); ++i)
        pcm_[i] =
            static_cast<std::int16_t>(std::lround(std::clamp(mix_[i], -1.0f, 1.0f) * 32767.0f));
    // Little-endian on every machine the game builds for.
    if (!out_.write(reinterpret_cast<const char*>(pcm_.data()),
                    static_cast<std::streamsize>(pcm_.size() * sizeof(std::int16_t)))) {
        error_ = file_.string() + ": cannot be written";
        return;
    }
    // Counted only after the write succeeded, since the final header takes its length from this.
    frames_ += static_cast<std::uint64_t>(n);
}

void WavRecorder::finish() {
    if (finished_) return;
    // Set before the work, so the destructor's call after an explicit one does nothing.
    finished_ = true;
    if (!out_.is_open()) return;
    char h[44];
    header(h, mixer_.outputRate(), frames_);
    out_.seekp(0);
    out_.write(h, sizeof h);
    out_.close();
    // Checked after closing, which flushes the last bytes and can itself fail. An earlier error is
    // kept.
    if (!out_ && error_.empty()) error_ = file_.string() + ": cannot be written";
}

// On failure out may already hold the channels and rate of a format chunk.
bool readWav(const std::filesystem::path& file, WavData& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        error = file.string() + ": not a WAV file";
        return false;
    }
    // Chunks start after "RIFF", the size and "WAVE". Unknown ones are stepped over.
    std::size_t at = 12;
    int bits = 0;
    while (at + 8 <= b.size()) {
        const std::uint32_t len = get32(&b[at + 4]);
        const std::size_t body = at + 8;
        // Written as a subtraction so that a huge len cannot overflow; body is at most b.size()
        // here.
        if (len > b.size() - body) break;
        if (std::memcmp(&b[at], "fmt ", 4) == 0 && len >= 16) {
            out.channels = get16(&b[body + 2]);
            out.sampleRate = static_cast<int>(get32(&b[body + 4]));
            bits = get16(&b[body + 14]);
        } else if (std::memcmp(&b[at], "data", 4) == 0) {
            // bits is still 0 if no format chunk came first, so such a file is refused.
            if (bits != 16 || out.channels < 1) break;
            out.samples.resize(len / 2);
            for (std::size_t i = 0; i < out.samples.size(); ++i)
                out.samples[i] = static_cast<std::int16_t>(get16(&b[body + 2 * i])) / 32768.0f;
            return true;
        }
        // Chunks are padded to an even length: a body of 5 bytes takes 6.
        at = body + len + (len & 1);
    }
    error = file.string() + ": not 16-bit PCM, or damaged";
    return false;
}

}  // namespace fw::audio
