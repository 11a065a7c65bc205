#pragma once
// The game's command line: the window (default), the headless driver, the autoplay.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace drv {

enum class Mode { Window, Headless, Autoplay, Help, Version };

// The autoplay's time in each activity: at least enough to answer a round, at most an hour.
inline constexpr double kMinAutoplaySeconds = 1, kMaxAutoplaySeconds = 3600;
// How long the scanning focus rests on each thing, for one switch.
inline constexpr double kDefaultScanSeconds = 1.5, kMinScanSeconds = 0.5, kMaxScanSeconds = 10;

struct Invocation {
    Mode mode = Mode::Window;
    bool fullscreen = false;
    bool mute = false;  // silent at the mixer; the game's own music setting is left alone
    int switches = 0;   // 1: one switch, the focus scans; 2: two switches; 0: keys as they come
    double scanSeconds = kDefaultScanSeconds;
    int width = 0;  // 0: the mode's default size
    int height = 0;
    std::string assets;
    std::string script;  // empty: no script; "-": standard input
    std::string trace;   // empty: no trace; "-": standard output
    std::optional<uint64_t> seed;
    double autoplaySeconds = 12;  // of play in each activity
    std::string screenshots;      // empty: none
    long long monkeyEvents = 0;   // --monkey N: 0 when not asked for
    int monkeyActivity = 0;       // --in-activity K: 0 when the monkey roams
    bool kiosk = false;
    bool verbose = false;         // the developer's lines on the terminal too
    std::string renderer = "auto";  // --renderer: auto, gpu or software (a window's, the autoplay's too)
    // Settings given as options, key and value as in the settings file; they win over it.
    std::vector<std::pair<std::string, std::string>> settings;
};

struct ParsedCommandLine {
    Invocation invocation;
    std::string error;  // one line; empty when the command line is good
    bool ok() const { return error.empty(); }
};

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);
// The short form printed under a bad command line.
const char* usage();
// --help: the usage, then every option with a sentence on what it does.
std::string help();
// --version: "zuva " and the version.
std::string version();

}  // namespace drv
