#pragma once
// The driver's script: one command a line; blank lines and lines starting with # are ignored.
// A line is checked whole (command, count and kind of arguments) before anything runs.

#include <istream>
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

// The longest line a script may have, in bytes; a longer one is refused as soon as it is seen
// to be longer, never held whole (a line of hundreds of megabytes on standard input).
inline constexpr size_t kMaxScriptLine = 4096;
enum class LineRead { Line, TooLong, End };
// The next line of `in`, without its newline, into `line`.
LineRead readScriptLine(std::istream& in, std::string& line);

// A part of a line for an error message: at most 40 bytes of it, bytes that do not print (a NUL,
// a control character, broken UTF-8 alike) written as \xNN, and "..." when it was cut.
std::string quoted(const std::string& text);

// The key a script names: a letter, a digit, back (or escape), space, enter, backspace, tab,
// left, right, up, down. Unknown when the name is none of these.
eng::KeyCode keyFromName(const std::string& name);

// Frames of 1/60 s a wait of `seconds` takes: rounded up to whole frames.
long long framesFor(double seconds);

inline constexpr double kFrame = 1.0 / 60.0;

// The longest wait or drag a script may ask for: a day of virtual time. Past it a line is
// refused, not cut short (a wait of 1e19 s would otherwise overflow the frame count).
inline constexpr double kMaxSeconds = 86400;

// Touches land within one screen beyond each edge of the 1024 x 768 design space; a point
// further out (3e38, say) is moved to the nearest point of that range.
inline constexpr float kMinTouchX = -1024, kMaxTouchX = 2048;
inline constexpr float kMinTouchY = -768, kMaxTouchY = 1536;
eng::Vec2 clampTouch(eng::Vec2 at);

}  // namespace drv
