// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/OptionParser.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>

#include "platform/core/TextValues.hpp"

namespace fw {

int wholeNumber(const std::string& option, const std::string& value, int lo, int hi,
                const std::string& what) {
    long long v = 0;
    if (!parseInt(value, v) || v < lo || v > hi)
        throw UsageError(option + ": \"" + printable(value) + "\" is not " + what +
                         " (a whole number from " + std::to_string(lo) + " to " +
                         std::to_string(hi) + ")");
    return static_cast<int>(v);
}

struct OptionParser::Impl {
    struct Valued {
        CLI::Option* option;
        std::string name;
        std::function<void(const std::string&)> take;
    };
    struct Flag {
        CLI::Option* option;
        bool* target;
    };
    Repeats repeats;
    CLI::App app;
    std::vector<Valued> valued;
    std::vector<Flag> flags;
};

OptionParser::OptionParser(Repeats repeats) : impl_(std::make_unique<Impl>()) {
    impl_->repeats = repeats;
    // Help is each program's own text, and what is not an option is reported here with the
    // words the programs have always used.
    impl_->app.set_help_flag();
    impl_->app.allow_extras();
}

OptionParser::~OptionParser() = default;

void OptionParser::flag(const std::string& names, bool& target) {
    CLI::Option* o =
        impl_->app.add_flag(names)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    impl_->flags.push_back({o, &target});
}

void OptionParser::value(const std::string& name, std::function<void(const std::string&)> take) {
    // Zero values are allowed so that a value left out is ours to report, by its option.
    CLI::Option* o = impl_->app.add_option(name)->expected(0, 1)->multi_option_policy(
        CLI::MultiOptionPolicy::TakeAll);
    impl_->valued.push_back({o, name, std::move(take)});
}

void OptionParser::path(const std::string& name, std::filesystem::path& target) {
    value(name, [&target](const std::string& v) { target = v; });
}

void OptionParser::parse(const std::vector<std::string>& args) {
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        impl_->app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        throw UsageError(e.what());
    }
    for (const std::string& extra : impl_->app.remaining()) {
        if (extra.rfind("-", 0) == 0)
            throw UsageError("unknown option " + printable(extra.substr(0, extra.find('='))));
        throw UsageError("unexpected argument " + printable(extra));
    }
    const bool refused = impl_->repeats == Repeats::Refused;
    for (const Impl::Flag& f : impl_->flags) {
        if (f.option->count() == 0) continue;
        if (refused && f.option->count() > 1)
            throw UsageError(f.option->get_name() + " is given twice");
        // CLI11 hands "--fail=no" over as a value of the flag; read as given, it would mean yes.
        for (const std::string& given : f.option->results())
            if (given != "true")
                throw UsageError(f.option->get_name() + " takes no value, not \"" +
                                 printable(given) + "\"");
        *f.target = true;
    }
    for (const Impl::Valued& v : impl_->valued) {
        const std::vector<std::string>& given = v.option->results();
        if (v.option->count() == 0) continue;
        if (refused && v.option->count() > 1) throw UsageError(v.name + " is given twice");
        // An empty value and a left-out one look the same here; both are a mistake.
        if (given.empty() || given.size() < v.option->count() ||
            std::any_of(given.begin(), given.end(), [](const auto& s) { return s.empty(); }))
            throw UsageError(v.name + " needs a value");
        v.take(given.back());
    }
}

void addSharedOptions(OptionParser& parser, SharedOptions& shared) {
    parser.flag("-h,--help", shared.help);
    parser.path("--data-dir", shared.dataDir);
    parser.value("--memory-mb", [&shared](const std::string& v) {
        shared.memoryMB = wholeNumber("--memory-mb", v, 1, 1 << 24, "a memory size in megabytes");
    });
    parser.path("--scenario", shared.scenario);
    parser.path("--record-audio", shared.recordAudio);
    parser.path("--replay", shared.replay);
    parser.path("--record", shared.record);
}

}  // namespace fw
