/*
 * Turns script text into commands, one line at a time. A bounded line is read from a stream, its
 * first word is looked up in a table of shapes, and its arguments are checked against that shape;
 * the result is a command, an error, or neither for a blank or comment line. Nothing here touches
 * the game: the caller runs the commands and keeps the line count they carry. The touch clamp and
 * the seconds-to-frames conversion are for playing the commands afterwards.
 */
#include "drv/Script.h"

#include "drv/Numbers.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace drv {

namespace {

struct Shape {
    const char* name;
    CommandKind kind;
    int numbers;  // -1: takes a key name or a file instead
    const char* usage;
};

// Wait and drag must keep their duration as the last number, because parseLine checks the last one
// as a time.
constexpr Shape kShapes[] = {
    {"wait", CommandKind::Wait, 1, "wait SECONDS"},
    {"tap", CommandKind::Tap, 2, "tap X Y"},
    {"down", CommandKind::Down, 2, "down X Y"},
    {"move", CommandKind::Move, 2, "move X Y"},
    {"up", CommandKind::Up, 2, "up X Y"},
    {"drag", CommandKind::Drag, 5, "drag X1 Y1 X2 Y2 SECONDS"},
    {"key", CommandKind::Key, -1, "key NAME"},
    {"background", CommandKind::Background, 0, "background"},
    {"foreground", CommandKind::Foreground, 0, "foreground"},
    {"screenshot", CommandKind::Screenshot, -1, "screenshot FILE"},
    {"dump", CommandKind::Dump, 0, "dump"},
};

// The casts matter: isspace is undefined for a negative char. A string of nothing but spaces comes
// back empty.
std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

ParseResult fail(std::string message) {
    ParseResult r;
    r.error = std::move(message);
    return r;
}

}  // namespace

// Case does not matter here, unlike in command words. Letters and digits are found by offset, so
// KeyCode must keep A to Z and Num0 to Num9 in unbroken runs: "c" is A + 2.
eng::KeyCode keyFromName(const std::string& raw) {
    std::string name;
    for (char c : raw) name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    using K = eng::KeyCode;
    if (name == "back" || name == "escape") return K::Back;
    if (name == "space") return K::Space;
    if (name == "enter" || name == "return") return K::Enter;
    if (name == "backspace") return K::Backspace;
    if (name == "tab") return K::Tab;
    if (name == "left") return K::Left;
    if (name == "right") return K::Right;
    if (name == "up") return K::Up;
    if (name == "down") return K::Down;
    if (name == "wheel-back") return K::WheelBack;
    if (name == "wheel-forward") return K::WheelForward;
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
        return static_cast<K>(static_cast<int>(K::A) + (name[0] - 'a'));
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<K>(static_cast<int>(K::Num0) + (name[0] - '0'));
    return K::Unknown;
}

// Each comparison is written so that NaN fails it: v >= lo is then false and the result is lo.
eng::Vec2 clampTouch(eng::Vec2 at) {
    // NaN never gets here (a script's numbers are finite), but a clamp must not pass it on.
    auto clamp = [](float v, float lo, float hi) { return v >= lo ? (v <= hi ? v : hi) : lo; };
    return {clamp(at.x, kMinTouchX, kMaxTouchX), clamp(at.y, kMinTouchY, kMaxTouchY)};
}

// Part frames round up: 0.51 s is 30.6 frames and gives 31. The negated test also sends NaN to 0,
// and the cap bounds the value before it is cast to an integer.
long long framesFor(double seconds) {
    if (!(seconds > 0)) return 0;
    if (seconds > kMaxSeconds) seconds = kMaxSeconds;
    // A hair of tolerance so that 0.5 s is 30 frames, not 31, after the float's rounding.
    return static_cast<long long>(std::ceil(seconds * 60.0 - 1e-6));
}

// The length is checked as bytes arrive, so an endless line cannot fill memory. The newline is
// tested first, so a line of exactly kMaxScriptLine bytes still passes. After TooLong the rest of
// the line is still in the stream, so the caller must stop reading. A last line without a newline
// counts as a Line, and the next call gives End.
LineRead readScriptLine(std::istream& in, std::string& line) {
    line.clear();
    std::streambuf* from = in.rdbuf();
    for (;;) {
        const int c = from->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            return line.empty() ? LineRead::End : LineRead::Line;
        }
        if (c == '\n') return LineRead::Line;
        if (line.size() == kMaxScriptLine) return LineRead::TooLong;
        line += static_cast<char>(c);
    }
}

// Keeps an error message short and on one printable line. A tab, byte 0x09, is shown as \x09, and
// a backslash is escaped too so that it cannot be mistaken for an escape. The limit counts bytes
// of the input, not of the longer escaped output.
std::string quoted(const std::string& text) {
    constexpr size_t kShown = 40;
    std::string out;
    for (size_t i = 0; i < text.size() && i < kShown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            out += {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
        }
    }
    return "'" + out + (text.size() > kShown ? "...'" : "'");
}

ParseResult parseLine(const std::string& text, int lineNumber) {
    const std::string line = trim(text);
    if (line.empty() || line[0] == '#') return {};

    std::istringstream in(line);
    std::string word;
    in >> word;
    const Shape* shape = nullptr;
    for (const Shape& s : kShapes)
        if (word == s.name) shape = &s;
    if (!shape) return fail("unknown command " + quoted(word));

    std::vector<std::string> args;
    for (std::string a; in >> a;) args.push_back(a);

    Command cmd;
    cmd.kind = shape->kind;
    cmd.line = lineNumber;
    const std::string usage = std::string(" (usage: ") + shape->usage + ")";

    // The line was trimmed, so the command word starts at index 0 and cutting off its length
    // leaves just the file name.
    if (shape->kind == CommandKind::Screenshot) {
        // The file is the rest of the line, so a name may hold spaces.
        cmd.file = trim(line.substr(word.size()));
        if (cmd.file.empty()) return fail("screenshot needs a file name" + usage);
    } else if (shape->kind == CommandKind::Key) {
        if (args.size() != 1) return fail("key needs one key name" + usage);
        cmd.key = keyFromName(args[0]);
        if (cmd.key == eng::KeyCode::Unknown) return fail("unknown key " + quoted(args[0]));
    } else {
        // The shapes marked -1 are handled by the branches above; here the cast would turn -1 into
        // a huge count.
        const auto wanted = static_cast<size_t>(shape->numbers);
        if (args.size() != wanted) {
            return fail(word + " takes " + std::to_string(wanted) + (wanted == 1 ? " number" : " numbers") +
                        ", got " + std::to_string(args.size()) + usage);
        }
        for (const std::string& a : args) {
            const auto v = decimalNumber(a);
            if (!v) return fail(quoted(a) + " is not a number" + usage);
            cmd.numbers.push_back(*v);
        }
        // The count was checked above, so a timed command has a last number to look at. Zero is
        // allowed.
        const bool timed = shape->kind == CommandKind::Wait || shape->kind == CommandKind::Drag;
        if (timed && cmd.numbers.back() < 0) return fail("a duration cannot be negative" + usage);
        if (timed && cmd.numbers.back() > kMaxSeconds)
            return fail("a duration is at most " + std::to_string(static_cast<int>(kMaxSeconds)) + " seconds" + usage);
    }

    ParseResult r;
    r.command = std::move(cmd);
    return r;
}

}  // namespace drv
