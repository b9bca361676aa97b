// SPDX-License-Identifier: GPL-3.0-or-later
// The sound files the game ships, and what becomes of one that is missing or damaged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/audio/SoundFiles.hpp"
#include "platform/core/FileRead.hpp"

namespace fw::audio {
namespace {

const std::filesystem::path kSounds = std::filesystem::path(FW_ASSET_DIR) / "sounds";

std::vector<unsigned char> bytesOf(const std::filesystem::path& f) {
    std::string error;
    auto b = readSoundFile(f, error);
    EXPECT_TRUE(b) << error;
    return b ? *b : std::vector<unsigned char>{};
}

TEST(SoundFiles, EveryShippedSoundDecodesAsMonoAtTheMixersRate) {
    std::vector<std::string> problems;
    ClipBank bank = loadGameClips(kSounds, 44100, problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    for (const std::string& name : soundNames()) {
        const Clip* c = bank.find(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->sampleRate, 44100) << name;
        EXPECT_GT(c->seconds(), 0.04) << name;
        float peak = 0.0f;
        for (float s : c->samples) peak = std::max(peak, std::fabs(s));
        // Heard at all, and with headroom for the mix.
        EXPECT_GT(peak, 0.05f) << name;
        EXPECT_LT(peak, 0.999f) << name;
    }
}

struct TempDir {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("fw-sounds-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDir() { std::filesystem::create_directories(path); }
    ~TempDir() { std::filesystem::remove_all(path); }
    void write(const std::string& name, const std::vector<unsigned char>& bytes) const {
        std::ofstream(path / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
};

TEST(SoundFiles, ABrokenOrMissingFileIsNamedAndTheOthersStillPlay) {
    const std::vector<unsigned char> good = bytesOf(kSounds / "coin.ogg");
    ASSERT_GT(good.size(), 200u);
    std::vector<unsigned char> cut(good.begin(), good.begin() + 60);  // inside the headers
    std::vector<unsigned char> garbage(good.size(), 0x5A);
    std::vector<unsigned char> flipped = good;
    for (std::size_t i = 40; i < flipped.size(); i += 7) flipped[i] ^= 0xA5;

    TempDir dir;
    for (const std::string& name : soundNames()) dir.write(name + ".ogg", good);
    struct Case {
        const char* clip;
        std::vector<unsigned char> bytes;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"brake", cut, "not an Ogg Vorbis stream"},
        {"splash", garbage, "not an Ogg Vorbis stream"},
        {"hitch", {}, "not an Ogg Vorbis stream"},
    };
    for (const Case& c : cases) dir.write(std::string(c.clip) + ".ogg", c.bytes);
    std::filesystem::remove(dir.path / "gate.ogg");
    dir.write("coin.ogg", flipped);
    // A link out of the sounds' folder is not followed, whatever it leads to.
    const std::filesystem::path elsewhere = dir.path.string() + "-elsewhere.ogg";
    std::filesystem::copy_file(dir.path / "hit.ogg", elsewhere,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(dir.path / "hit.ogg");
    std::filesystem::create_symlink(elsewhere, dir.path / "hit.ogg");

    std::vector<std::string> problems;
    ClipBank bank = loadGameClips(dir.path, 44100, problems);
    auto said = [&](const std::string& file, const std::string& what) {
        for (const std::string& p : problems)
            if (p.find((dir.path / file).string()) == 0 && p.find(what) != std::string::npos)
                return true;
        return false;
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(said(std::string(c.clip) + ".ogg", c.says)) << c.clip;
        EXPECT_EQ(bank.find(c.clip), nullptr) << c.clip;
    }
    EXPECT_TRUE(said("gate.ogg", "there is no such file"));
    EXPECT_EQ(bank.find("gate"), nullptr);
    EXPECT_TRUE(said("hit.ogg", "leads outside the folder"));
    EXPECT_EQ(bank.find("hit"), nullptr);
    std::filesystem::remove(elsewhere);
    // A stream damaged past its headers decodes to something or is refused; either way
    // the coin is heard: the synthesised one stands in when the file is refused.
    ASSERT_NE(bank.find("coin"), nullptr);
    for (float s : bank.find("coin")->samples)
        ASSERT_TRUE(std::isfinite(s) && std::fabs(s) <= 1.0f);
    // The sounds that were good are all there.
    EXPECT_NE(bank.find("wind"), nullptr);
    EXPECT_NE(bank.find("engine_idle"), nullptr);
    // One message a file that could not be used, and none for the good ones.
    EXPECT_EQ(problems.size(), cases.size() + 2 + (said("coin.ogg", "") ? 1 : 0));
}

TEST(SoundFiles, AFileTooLargeIsRefusedBeforeItIsRead) {
    TempDir dir;
    {
        std::ofstream big(dir.path / "wind.ogg", std::ios::binary);
        big.seekp(static_cast<std::streamoff>(maxFileBytes(FileKind::Sound)));
        big.put('x');
    }
    std::string error;
    EXPECT_FALSE(readSoundFile(dir.path / "wind.ogg", error));
    EXPECT_NE(error.find("wind.ogg"), std::string::npos) << error;
    EXPECT_NE(error.find("more than"), std::string::npos) << error;
}

}  // namespace
}  // namespace fw::audio
