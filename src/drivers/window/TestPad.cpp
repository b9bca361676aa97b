// SPDX-License-Identifier: GPL-3.0-or-later
#include "drivers/window/TestPad.hpp"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "drivers/window/Options.hpp"

namespace fw::drivers {

// The file is not opened here, so it need not exist yet; feed() looks for it on each call.
TestPad::TestPad(std::filesystem::path file) : file_(std::move(file)) {
    device_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
    if (device_ < 0)
        throw std::runtime_error(std::string("cannot make the test pad: ") + SDL_GetError());
    // Without a controller mapping the game would never hear it: a test would pass unheard.
    if (!SDL_IsGameController(device_)) {
        // A constructor that throws never reaches the destructor, so each failure after the attach
        // has to detach the device itself.
        SDL_JoystickDetachVirtual(device_);
        throw std::runtime_error("the test pad is not taken for a game controller");
    }
    joy_ = SDL_JoystickOpen(device_);
    if (!joy_) {
        SDL_JoystickDetachVirtual(device_);
        throw std::runtime_error(std::string("cannot open the test pad: ") + SDL_GetError());
    }
}

TestPad::~TestPad() {
    if (joy_) SDL_JoystickClose(joy_);
    if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
}

// Reads just the bytes past read_ and applies the complete lines. An unfinished last line waits in
// partial_: after "button a 1\nbut" the press is applied and "but" is kept until the rest arrives.
void TestPad::feed() {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file_, ec);
    // A missing file sets ec instead of throwing, and counts as nothing new.
    if (ec || size <= read_) return;
    std::ifstream in(file_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(read_));
    std::string chunk(static_cast<std::size_t>(size - read_), '\0');
    // On a short read read_ stays put, so the next call tries the same bytes again.
    if (!in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()))) return;
    read_ = size;
    partial_ += chunk;
    std::size_t start = 0;
    for (std::size_t nl; (nl = partial_.find('\n', start)) != std::string::npos; start = nl + 1) {
        // Blank lines count too, which keeps the reported number in step with the file.
        ++lineNo_;
        apply(partial_.substr(start, nl - start));
    }
    partial_.erase(0, start);
}

void TestPad::apply(const std::string& line) {
    // Splitting on whitespace also drops the carriage return of a CRLF line; words after the third
    // are ignored.
    std::istringstream words(line);
    std::string kind, name, value;
    words >> kind >> name >> value;
    auto bad = [&](const std::string& why) {
        std::cerr << "fieldwork-window: " << file_.string() << ":" << lineNo_ << ": "
                  << printable(line) << ": " << why << "\n";
    };
    if (kind.empty()) return;
    char* end = nullptr;
    const double v = std::strtod(value.c_str(), &end);
    // strtod leaves end at the terminator for an empty string too, so a missing value needs its
    // own test.
    if (value.empty() || *end != '\0') return bad("needs a number after the name");
    if (kind == "button") {
        const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str());
        if (b == SDL_CONTROLLER_BUTTON_INVALID) return bad("no such button");
        SDL_JoystickSetVirtualButton(joy_, b, v != 0.0 ? SDL_PRESSED : SDL_RELEASED);
    } else if (kind == "axis") {
        const SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(name.c_str());
        if (a == SDL_CONTROLLER_AXIS_INVALID) return bad("no such axis");
        // Clamped before scaling so the result fits Sint16: 2 gives 32767, -1 gives -32767, 0.5
        // gives 16383.
        const double c = v < -1.0 ? -1.0 : (v > 1.0 ? 1.0 : v);
        SDL_JoystickSetVirtualAxis(joy_, a, static_cast<Sint16>(c * 32767.0));
    } else {
        bad("not a button or an axis line");
    }
}

}  // namespace fw::drivers
