// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One scenario line to one step: its kind, its arguments (literals, or selectors and
// $NAMEs to be read when the step runs) and its line number.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ScenarioValue.hpp"
#include "app/Selector.hpp"

namespace fw::scenario {

enum class Op {
    Start,
    Scene,
    Frames,
    Wait,
    Memory,
    Call,
    Press,
    Click,
    Key,
    Slide,
    Enter,
    Stay,
    Exit,
    Spawn,
    Speed,
    PointerDown,
    PointerUp,
    PointerMove,
    SetPrefInt,
    SetPrefFloat,
    SetStatic,
    Let,
    Drive,
    ExpectScene,
    ExpectActive,
    ExpectEnabled,
    ExpectText,
    ExpectFill,
    ExpectInteractable,
    ExpectSlider,
    ExpectPrefInt,
    ExpectPrefFloat,
    ExpectValue,
    ExpectTimescale,
    ExpectVolume,
    ExpectAudiopause,
    ExpectQuality,
    ExpectFarclip,
    ExpectSky,
    ExpectDrag,
    ExpectKinematic,
    ExpectDistance,
    ExpectHeight,
    ExpectMaxspeed,
    ExpectInstances,
    ExpectAt,
    ExpectPlaying,
    ExpectAnimbool,
    ExpectExists,
    ExpectBanner,
    ExpectInterstitials,
    ExpectInterstitialsShown,
    ExpectNotice,
    ExpectLog,
    ExpectSleep,
    ExpectGhost,
    ExpectGhostShown,
    ExpectCompass,
    ExpectCompassField,
};

// An argument: a literal written in the line, or a selector / $NAME whose current value
// is read when the step runs.
struct Arg {
    bool isRef = false;
    Value literal;
    Selector ref;
    std::string text;  // as written
};

struct Step {
    int line = 0;
    std::string code;  // the line without its comment, for messages
    Op op = Op::Start;
    bool isExpect = false;
    std::vector<Arg> args;
    // A word of the step itself: the operation of call, the name of spawn and let, the
    // component kind of expect enabled, the banner of expect banner.
    std::string word;
    char arith = 0;  // let: '+' or '-' when a second value follows
};

// nullopt for a blank or comment-only line. Throws SyntaxError for a line that does not
// parse: an unknown step, a missing or extra word, a literal of the wrong kind.
std::optional<Step> parseLine(std::string_view text, int line);

}  // namespace fw::scenario
