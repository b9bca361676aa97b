// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command-line reading both programs share: `--name value`, `--name=value` and `-h`
// or `--help` in each, and the options both have (the data folder, the memory size, a
// scenario, replays and sound recordings), read the same way and refused with the same
// words. Each program adds its own options and what goes together.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fw {

// A command line that cannot be used; the message names the option and the value.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Throws UsageError "OPTION: "VALUE" is not WHAT (a whole number from LO to HI)".
int wholeNumber(const std::string& option, const std::string& value, int lo, int hi,
                const std::string& what);

class OptionParser {
  public:
    // A program that refuses repeats reports an option given twice; otherwise the last of
    // them wins (a script may add to a command line it was given).
    enum class Repeats { Refused, LastWins };
    explicit OptionParser(Repeats repeats);
    ~OptionParser();
    OptionParser(const OptionParser&) = delete;
    OptionParser& operator=(const OptionParser&) = delete;

    // An option without a value; `names` as "--help" or "-h,--help".
    void flag(const std::string& names, bool& target);
    // An option with a value, never empty; `take` is called with it (the last one, where
    // repeats win) and throws UsageError for a wrong one.
    void value(const std::string& name, std::function<void(const std::string&)> take);
    // A path option: any text but an empty one.
    void path(const std::string& name, std::filesystem::path& target);

    // Throws UsageError for an unknown option, an argument that is no option, a value left
    // out or empty, a refused repeat, or what a `take` refuses.
    void parse(const std::vector<std::string>& args);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// What both programs' command lines have.
struct SharedOptions {
    bool help = false;
    std::filesystem::path dataDir;      // empty: the default data folder
    std::optional<int> memoryMB;        // the memory the game sees; none: the machine's
    std::filesystem::path scenario;     // a scenario file to play; empty: none
    std::filesystem::path recordAudio;  // where to write what the game plays (WAV)
    std::filesystem::path replay;       // a replay to play back
    std::filesystem::path record;       // where to write a replay of the run
};
void addSharedOptions(OptionParser& parser, SharedOptions& shared);

}  // namespace fw
