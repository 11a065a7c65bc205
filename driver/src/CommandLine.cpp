/*
 * Turns the program's arguments into an Invocation, and writes the usage, help and version texts.
 * parseCommandLine() works in two passes: a loop reads the words from left to right and checks
 * each value on its own, then a row of tests checks which options may stand together, and only
 * after those is the playing mode set. A problem ends the parse at once with a message in the
 * result's error. The help text is put together from usage(), three tables of options and the list
 * of keys that settingsHelp() gives.
 */
#include "drv/CommandLine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "drv/Monkey.h"
#include "drv/Numbers.h"
#include "drv/Settings.h"

namespace drv {

namespace {

// The sides a window or picture may have, in pixels.
constexpr long kMinSide = 16;
// Both limits lie well within an int, which is what lets parseSize narrow its results without
// losing anything.
constexpr long kMaxSide = 16384;

// Two kinds of failure are kept apart so that the parser can tell a badly written size from a well
// written one that is too small or too large.
enum class SizeText { Size, OutOfRange, NotASize };

// A size written WxH, both sides in range; w and h are set only then.
SizeText parseSize(const std::string& s, int& w, int& h) {
    // The first x divides the text, and all that follows it has to be the height. With the x at
    // the very end, substr(x + 1) starts at the end of the text and gives an empty view, which is
    // allowed.
    const size_t x = s.find('x');
    if (x == std::string::npos) return SizeText::NotASize;
    long long a = 0, b = 0;
    const WholeNumber ra = wholeNumber(std::string_view(s).substr(0, x), kMinSide, kMaxSide, a);
    const WholeNumber rb = wholeNumber(std::string_view(s).substr(x + 1), kMinSide, kMaxSide, b);
    // This test comes before the range test, so malformed text wins: in 5xabc the 5 is below the
    // least side, yet the answer is NotASize and not OutOfRange.
    if (ra == WholeNumber::NotANumber || rb == WholeNumber::NotANumber || a < 0 || b < 0) return SizeText::NotASize;
    if (ra != WholeNumber::Ok || rb != WholeNumber::Ok) return SizeText::OutOfRange;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return SizeText::Size;
}

// Decides whether the word after --scan or --autoplay is its optional SECONDS or already the next
// option.
bool isNumber(const std::string& s) { return decimalNumber(s).has_value(); }

}  // namespace

// The synopsis, which help() also uses as its opening. An option's spelling stands here, in the
// tables below and in parseCommandLine, and nothing in these functions checks that the three
// agree, so change them together.
const char* usage() {
    return "usage: zuva [--fullscreen | --kiosk | --windowed WxH] [--mute] [--music-volume N] [--voice-volume N]\n"
           "            [--effect-volume N] [--instructions yes|no] [--scan [SECONDS] | --two-switches]\n"
           "            [--renderer auto|gpu|software] [--verbose] [--assets DIR]\n"
           "       zuva --headless [--script FILE|-] [--trace FILE|-] [--seed N] [--size WxH] [--assets DIR]\n"
           "       zuva --headless --monkey EVENTS [--in-activity K] [--seed N] [--trace FILE|-] [--size WxH] [--assets DIR]\n"
           "       zuva --autoplay [SECONDS] [--screenshots DIR] [--trace FILE|-] [--seed N] [--size WxH] [--assets DIR]\n"
           "       zuva --help | --version\n";
}

namespace {

// One line of the help. Both pointers refer to string literals, so the tables can be constexpr and
// nothing has to be freed.
struct OptionHelp {
    const char* option;
    const char* sentence;
};

// Every option and what it does; the README's table of options repeats these lines.
constexpr OptionHelp kPlaying[] = {
    {"--fullscreen", "Play on the whole screen; F11 or Alt+Enter switches it on and off at any time."},
    {"--kiosk", "Keep a child in the game: full screen, the keyboard kept; hold Escape or Ctrl+Alt+Q 3 s to leave."},
    {"--windowed WxH", "Play in a window of W by H pixels (the window opens at 1280x720 otherwise)."},
    {"--mute", "Play without any sound; the music button in the game still shows its setting."},
    {"--music-volume N", "Play the music at N % of its loudness (0 to 100)."},
    {"--voice-volume N", "Play the spoken words and praise at N % (0 to 100)."},
    {"--effect-volume N", "Play the other sounds at N % (0 to 100)."},
    {"--instructions yes|no", "Whether each activity says what to do when the child comes into it."},
    {"--renderer auto|gpu|software", "Draw on the GPU, or on the CPU; auto (the default) finds out at launch."},
    {"--assets DIR", "Take the pictures, sounds and font from DIR instead of the installed ones."},
    {"--verbose", "Also write the developer's notes (renderer, advertising bridge, sound) to the terminal."},
    {"--scan [SECONDS]", "Play with one switch: the focus steps by itself every SECONDS (1.5 if not given, 0.5 to 10), Space presses."},
    {"--two-switches", "Play with two switches: Space moves the focus, Enter presses."},
};
// The limits in these sentences are typed by hand, while the parser compares with constants such
// as kMaxAutoplaySeconds. A changed constant needs a changed sentence.
constexpr OptionHelp kDriving[] = {
    {"--headless", "Run without a window or a sound device, driven by a script, on a virtual clock."},
    {"--script FILE", "With --headless: play the commands in FILE, one a line (- reads standard input)."},
    {"--monkey EVENTS", "With --headless: play EVENTS random touches, keys and waits, checking the game as it goes."},
    {"--in-activity K", "With --monkey: stay in activity K (1 to 14), round after round."},
    {"--autoplay [SECONDS]", "Play every activity by itself, SECONDS of play in each (12 if not given, 1 to 3600)."},
    {"--screenshots DIR", "With --autoplay: leave a picture of every screen and activity and a contact sheet in DIR."},
    {"--trace FILE", "With --headless or --autoplay: write what happens to FILE as JSON Lines (- is standard output)."},
    {"--seed N", "With --headless or --autoplay: make every random draw repeatable, to replay a run."},
    {"--size WxH", "With --headless or --autoplay: draw pictures of W by H pixels (1280x720 if not given)."},
};
constexpr OptionHelp kOther[] = {
    {"--help", "Print this help and exit."},
    {"--version", "Print the version and exit."},
};

// Appends one titled table to out. N is deduced from the array, so tables of different lengths
// need no count passed along.
template <size_t N>
void list(std::string& out, const char* title, const OptionHelp (&options)[N]) {
    out += "\n";
    out += title;
    out += ":\n";
    for (const OptionHelp& o : options) {
        std::string line = "  ";
        line += o.option;
        // Sentences start at column 25, or two spaces after an option too long for that. "--mute"
        // with its indent takes 8 characters and is padded to 25; "--renderer auto|gpu|software"
        // takes 30, so its sentence starts at 32.
        line.resize(std::max<size_t>(line.size() + 2, 25), ' ');
        out += line + o.sentence + "\n";
    }
}

}  // namespace

std::string help() {
    std::string out = usage();
    out += "\nZuva is a learning game for pre-school children: letters, words, numbers, counting, colours,\n"
           "shapes and body parts, played by touch, with the mouse, or with the keys alone: Tab and the\n"
           "arrows move the glowing focus, Enter or Space presses it. The back key (Escape) leaves an\n"
           "activity.\n";
    list(out, "Playing", kPlaying);
    list(out, "Driving the game without a display (for tests, demos and bug reports)", kDriving);
    list(out, "Other", kOther);
    out += "\nA parent's settings are read at launch from /etc/zuva/zuva.conf and then\n"
           "$XDG_CONFIG_HOME/zuva/zuva.conf (~/.config/zuva/zuva.conf), one key = value a line; an option\n"
           "wins over both. The keys:\n";
    // The text that follows is added straight after this, so settingsHelp() has to end with a line
    // break.
    out += settingsHelp();
    out += "Without --kiosk the window closes as any window does; Escape leaves an activity, and F11 or\n"
           "Alt+Enter leaves full screen.\n";
    out += "\nThe pictures and sounds are looked for in the folder given with --assets, else in $ZUVA_ASSETS,\n"
           "else beside the program (assets/, ../assets/, ../share/zuva/). Exit status: 0 done,\n"
           "1 the game could not start (no asset folder, no display), 2 a bad command line or script.\n";
    return out;
}

std::string version() {
#ifndef ZUVA_VERSION
// Used when the build defines no version. A build that does must define it as a quoted string,
// because it is joined to a std::string below.
#define ZUVA_VERSION "unknown"
#endif
    return std::string("zuva ") + ZUVA_VERSION + "\n";
}

// Reads the arguments without the program's own name, since the first word is already taken as an
// option. Look at error before using the invocation: after a failure it still holds whatever was
// read up to then.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine out;
    Invocation& inv = out.invocation;
    bool headless = false, autoplay = false, windowed = false, sized = false;
    // Returns a copy of the result with the message in it, so that a branch can store the error
    // and leave the parser in one statement.
    auto fail = [&](std::string message) {
        out.error = std::move(message);
        return out;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next word as the option's value and moves i past it, or returns false at the
        // end of the line. The word is taken whatever it starts with, which lets a lone - through
        // for --script and --trace. The reference a still names the option afterwards.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Help and version end the parse here, so words after them are not looked at, while a
            // bad option before them has already failed.
            inv.mode = Mode::Help;
            return out;
        } else if (a == "--version") {
            inv.mode = Mode::Version;
            return out;
        } else if (a == "--mute") {
            inv.mute = true;
        } else if (a == "--scan") {
            // Each of the two switch options looks for the other's mark, so the clash is found in
            // whichever order they come.
            if (inv.switches == 2) return fail("--scan and --two-switches do not go together");
            inv.switches = 1;
            inv.settings.emplace_back("switches", "one");
            // The next word is only peeked at and is consumed if it is a number. In "--scan 2
            // --mute" the 2 becomes the seconds; in "--scan --mute" the word --mute is left for
            // the next turn of the loop.
            if (i + 1 < args.size() && isNumber(args[i + 1])) {
                inv.scanSeconds = *decimalNumber(args[++i]);
                // Written as a negated range so that a NaN, for which both comparisons are false,
                // is refused too.
                if (!(inv.scanSeconds >= kMinScanSeconds && inv.scanSeconds <= kMaxScanSeconds))
                    return fail("--scan: SECONDS must be from 0.5 to 10");
                // After the step above, args[i] is the number itself, so the setting keeps the
                // text as it was typed.
                inv.settings.emplace_back("scan-seconds", args[i]);
            }
        } else if (a == "--two-switches") {
            if (inv.switches == 1) return fail("--scan and --two-switches do not go together");
            inv.switches = 2;
            inv.settings.emplace_back("switches", "two");
        } else if (a == "--headless") {
            headless = true;
        } else if (a == "--autoplay") {
            autoplay = true;
            if (i + 1 < args.size() && isNumber(args[i + 1])) {
                inv.autoplaySeconds = *decimalNumber(args[++i]);
                if (!(inv.autoplaySeconds >= kMinAutoplaySeconds && inv.autoplaySeconds <= kMaxAutoplaySeconds))
                    return fail("--autoplay: SECONDS must be from " + std::to_string(int(kMinAutoplaySeconds)) +
                                " to " + std::to_string(int(kMaxAutoplaySeconds)));
            }
        } else if (a == "--fullscreen") {
            inv.fullscreen = true;
            inv.settings.emplace_back("fullscreen", "yes");
        } else if (a == "--kiosk") {
            inv.kiosk = true;
            inv.settings.emplace_back("kiosk", "yes");
        } else if (a == "--verbose") {
            inv.verbose = true;
        } else if (a == "--music-volume" || a == "--voice-volume" || a == "--effect-volume" || a == "--instructions" ||
                   a == "--renderer") {
            if (!value(v))
                return fail(a + (a == "--instructions" ? " needs yes or no"
                                 : a == "--renderer"   ? " needs auto, gpu or software"
                                                       : " needs a number from 0 to 100"));
            // A throwaway Settings serves only to test the value by the rules of applySetting. The
            // key is the option without its dashes, "--music-volume" giving "music-volume", and
            // the dashes are put back in front of the message. What is kept is the pair added
            // below.
            Settings check;
            if (std::string why = applySetting(check, a.substr(2), v); !why.empty()) return fail("--" + why);
            inv.settings.emplace_back(a.substr(2), v);
            if (a == "--renderer") inv.renderer = v;
        } else if (a == "--windowed" || a == "--size") {
            if (!value(v)) return fail(a + " needs a size WxH");
            // Both options write the same width and height, and the two flags remember which was
            // given. They cannot both pass: the tests after the loop refuse --windowed in a driven
            // run and --size in any other.
            switch (parseSize(v, inv.width, inv.height)) {
                case SizeText::Size: break;
                case SizeText::NotASize: return fail(a + ": '" + v + "' is not a size WxH");
                case SizeText::OutOfRange:
                    return fail(a + ": '" + v + "' is out of range: width and height must be from " +
                                std::to_string(kMinSide) + " to " + std::to_string(kMaxSide));
            }
            (a == "--windowed" ? windowed : sized) = true;
        } else if (a == "--assets") {
            if (!value(inv.assets)) return fail("--assets needs a folder");
        } else if (a == "--script") {
            if (!value(inv.script)) return fail("--script needs a file (or - for standard input)");
        } else if (a == "--trace") {
            if (!value(inv.trace)) return fail("--trace needs a file (or - for standard output)");
        } else if (a == "--screenshots") {
            if (!value(inv.screenshots)) return fail("--screenshots needs a folder");
        } else if (a == "--monkey") {
            if (!value(v)) return fail("--monkey needs a number of events");
            long long n = 0;
            // The least value is 1, so a count that was given is true in the tests after the loop;
            // the same goes for the activity number below.
            if (wholeNumber(v, 1, kMaxMonkeyEvents, n) != WholeNumber::Ok)
                return fail("--monkey: EVENTS must be a whole number from 1 to " + std::to_string(kMaxMonkeyEvents));
            inv.monkeyEvents = n;
        } else if (a == "--in-activity") {
            if (!value(v)) return fail("--in-activity needs an activity number");
            long long k = 0;
            if (wholeNumber(v, 1, 14, k) != WholeNumber::Ok) return fail("--in-activity: '" + v + "' is not 1 to 14");
            inv.monkeyActivity = static_cast<int>(k);
        } else if (a == "--seed") {
            if (!value(v)) return fail("--seed needs a number");
            uint64_t n = 0;
            // This overload fills an unsigned 64-bit number, so the whole range named in the
            // message can be given, 0 included.
            switch (wholeNumber(v, n)) {
                case WholeNumber::Ok: inv.seed = n; break;
                case WholeNumber::NotANumber: return fail("--seed: '" + v + "' is not a whole number");
                case WholeNumber::OutOfRange:
                    return fail("--seed: '" + v + "' is out of range: a seed is from 0 to 18446744073709551615");
            }
        } else {
            return fail("unknown option '" + a + "'");
        }
    }
    // These tests wait until all words are read because options may come in any order: "--size
    // 800x600 --headless" is as good as the reverse.
    if (headless && autoplay) return fail("--headless and --autoplay do not go together");
    const bool driven = headless || autoplay;
    if (driven && (inv.fullscreen || inv.kiosk || windowed))
        return fail(std::string(headless ? "--headless" : "--autoplay") + " has no window: use --size WxH");
    if (!driven && (!inv.script.empty() || !inv.trace.empty() || inv.seed || sized))
        return fail("--script, --trace, --seed and --size need --headless or --autoplay");
    if (!autoplay && !inv.screenshots.empty()) return fail("--screenshots needs --autoplay");
    if (autoplay && !inv.script.empty()) return fail("--autoplay plays by itself: no --script");
    if (inv.monkeyEvents && !headless) return fail("--monkey needs --headless");
    if (inv.monkeyEvents && !inv.script.empty()) return fail("--monkey plays by itself: no --script");
    if (inv.monkeyActivity && !inv.monkeyEvents) return fail("--in-activity needs --monkey");
    // Driven runs with any of these options have already been turned away, so this concerns play
    // in a window. If both --kiosk and --fullscreen were given, the message names --kiosk.
    if ((inv.fullscreen || inv.kiosk) && windowed)
        return fail(std::string(inv.kiosk ? "--kiosk" : "--fullscreen") + " and --windowed do not go together");
    // At most one of the two flags can be set by now, so the order of the choice does not matter.
    inv.mode = headless ? Mode::Headless : autoplay ? Mode::Autoplay : Mode::Window;
    // Headless pictures show what a player sees on the default window.
    if (inv.width == 0) {
        // A parsed side is at least 16, so a width of 0 means that no size was given. The height
        // needs no test of its own, since parseSize sets both or neither.
        inv.width = 1280;
        inv.height = 720;
    }
    return out;
}

}  // namespace drv
