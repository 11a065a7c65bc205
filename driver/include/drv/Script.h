#pragma once
// The driver's script: one command a line; blank lines and lines starting with # are ignored.
// A line is checked whole (command, count and kind of arguments) before anything runs.

#include <optional>
#include <string>
#include <vector>

#include "eng/Events.h"

namespace drv {

enum class CommandKind { Wait, Tap, Down, Move, Up, Drag, Key, Background, Foreground, Screenshot, Dump };

struct Command {
    CommandKind kind = CommandKind::Wait;
    std::vector<double> numbers;  // wait: S; tap/down/move/up: X Y; drag: X1 Y1 X2 Y2 S
    eng::KeyCode key = eng::KeyCode::Unknown;
    std::string file;  // screenshot
    int line = 0;
};

struct ParseResult {
    // Empty for a blank or comment line.
    std::optional<Command> command;
    // Set when the line is malformed.
    std::string error;
    bool ok() const { return error.empty(); }
};

ParseResult parseLine(const std::string& text, int lineNumber);

// The key a script names: a letter, a digit, back (or escape), space, enter, backspace, tab,
// left, right, up, down. Unknown when the name is none of these.
eng::KeyCode keyFromName(const std::string& name);

// Frames of 1/60 s a wait of `seconds` takes: rounded up to whole frames.
long long framesFor(double seconds);

inline constexpr double kFrame = 1.0 / 60.0;

}  // namespace drv
