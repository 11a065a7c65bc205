/*
 * Turns text into a Settings object, driven by one table, kKeys, that gives each key its kind, its
 * target member and its help. loadSettings starts from the defaults in Settings, runs the given
 * files through readSettingsFile in order, then applies the options; both routes end in
 * applySetting, which looks the key up and checks the value. Problems in files become warnings and
 * loading goes on. settingKeys and settingsHelp read the same table, so a new row shows up in them
 * too.
 */
#include "drv/Settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <fstream>

#include "drv/Numbers.h"

namespace drv {

namespace {

enum class Kind { Switch, Volume, Switches, Seconds, Word };

// The kind decides which member pointer applySetting follows: flag for Switch, number for Volume
// and Switches, seconds for Seconds, word (with words) for Word. The others stay null, so a row
// whose kind and pointer disagree would compile and then go through a null member pointer.
struct Key {
    const char* name;
    Kind kind;
    bool Settings::*flag;
    int Settings::*number;
    const char* help;
    double Settings::*seconds = nullptr;
    std::string Settings::*word = nullptr;
    const char* words = nullptr;  // the words it takes, '|' between them
};

// The position is the number stored, so "two" stores 2; reordering the words changes what a stored
// number means.
constexpr const char* kSwitchWays[] = {"keys", "one", "two"};
// The refusal in applySetting and the line in settingsHelp spell these limits out as text, so all
// three change together.
constexpr double kLeastScan = 0.5, kMostScan = 10;

// Every setting; a new one is a line here and a member of Settings.
const Key kKeys[] = {
    {"fullscreen", Kind::Switch, &Settings::fullscreen, nullptr, "play on the whole screen"},
    {"kiosk", Kind::Switch, &Settings::kiosk, nullptr,
     "full screen, keyboard kept in the game; leave by holding Escape or Ctrl+Alt+Q for 3 s"},
    {"music-volume", Kind::Volume, nullptr, &Settings::musicVolume, "loudness of the music"},
    {"voice-volume", Kind::Volume, nullptr, &Settings::voiceVolume, "loudness of the spoken words and praise"},
    {"effect-volume", Kind::Volume, nullptr, &Settings::effectVolume, "loudness of the other sounds"},
    {"instructions", Kind::Switch, &Settings::instructions, nullptr,
     "each activity says what to do when the child comes into it"},
    {"switches", Kind::Switches, nullptr, &Settings::switches,
     "one: the focus steps by itself and Space presses; two: Space moves it, Enter presses"},
    {"scan-seconds", Kind::Seconds, nullptr, nullptr, "how long the stepping focus rests on each thing",
     &Settings::scanSeconds},
    {"renderer", Kind::Word, nullptr, nullptr, "how the window draws: on the GPU, on the CPU, or chosen at launch",
     nullptr, &Settings::renderer, "auto|gpu|software"},
};

// A line longer than this is not a setting someone wrote.
constexpr size_t kLongestLine = 200;

// Carriage returns count as blanks, so files with Windows line ends read the same. Once a
// non-blank is found the last one exists too, which keeps the length valid: " a b\r" gives start
// 1, end 3, length 3.
std::string trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// Matches exact lower-case words, and leaves out untouched when it returns false.
bool parseSwitch(const std::string& v, bool& out) {
    for (const char* yes : {"yes", "on", "true", "1"})
        if (v == yes) return out = true, true;
    for (const char* no : {"no", "off", "false", "0"})
        if (v == no) return out = false, true;
    return false;
}

}  // namespace

// Returns an empty string on success and the reason otherwise; a refused value leaves settings as
// it was.
std::string applySetting(Settings& settings, const std::string& key, const std::string& value) {
    for (const Key& k : kKeys) {
        if (key != k.name) continue;
        if (k.kind == Kind::Word) {
            const std::string words = std::string("|") + k.words + "|";
            // The bars around both sides force a whole-word match: "|gp|" is not in
            // "|auto|gpu|software|". A value with its own bar is refused first, since "auto|gpu"
            // would otherwise match.
            if (value.empty() || value.find('|') != std::string::npos || words.find("|" + value + "|") == std::string::npos)
                return key + ": '" + value + "' is not one of " + k.words;
            settings.*k.word = value;
            return {};
        }
        if (k.kind == Kind::Switch) {
            bool on = false;
            if (!parseSwitch(value, on)) return key + ": '" + value + "' is not yes or no";
            settings.*k.flag = on;
            return {};
        }
        if (k.kind == Kind::Switches) {
            for (int way = 0; way < 3; ++way) {
                if (value != kSwitchWays[way]) continue;
                settings.*k.number = way;
                return {};
            }
            return key + ": '" + value + "' is not keys, one or two";
        }
        if (k.kind == Kind::Seconds) {
            const std::optional<double> s = decimalNumber(value);
            // Written as a negated range so that a NaN, which fails every comparison, is refused
            // too.
            if (!s || !(*s >= kLeastScan && *s <= kMostScan))
                return key + ": '" + value + "' is not a number of seconds from 0.5 to 10";
            settings.*k.seconds = *s;
            return {};
        }
        long long n = 0;
        // Volume is the kind left over: a new Kind without a branch above would be read here as a
        // whole number.
        const WholeNumber read = wholeNumber(value, 0, 100, n);
        if (read == WholeNumber::NotANumber) return key + ": '" + value + "' is not a number from 0 to 100";
        if (read == WholeNumber::OutOfRange) return key + ": " + value + " is not from 0 to 100";
        settings.*k.number = static_cast<int>(n);
        return {};
    }
    return "unknown setting '" + key + "'";
}

void readSettingsFile(const std::string& path, Settings& settings, std::vector<std::string>& warnings) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) {
        // An absent file is normal and passes silently; other failures are reported.
        if (errno != ENOENT && errno != ENOTDIR) warnings.push_back(path + ": cannot read it (" + std::strerror(errno) + "); ignored");
        return;
    }
    // Checked before opening, because on some systems a folder opens for reading and fails only at
    // the first read.
    if (S_ISDIR(st.st_mode)) {
        warnings.push_back(path + ": a folder, not a settings file; ignored");
        return;
    }
    std::ifstream in(path);
    if (!in) {
        warnings.push_back(path + ": cannot read it (" + std::strerror(errno) + "); ignored");
        return;
    }
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        // Measured before the comment is cut off, so a long remark also drops its line; exactly
        // 200 characters still pass.
        if (line.size() > kLongestLine) {
            warnings.push_back(where + "a line of over " + std::to_string(kLongestLine) + " characters; ignored");
            continue;
        }
        // With no '#', find gives npos and substr keeps the whole line. A value can therefore
        // never contain '#'.
        const std::string text = trim(line.substr(0, line.find('#')));
        if (text.empty()) continue;
        // Splits at the first '='; later ones stay in the value.
        const auto eq = text.find('=');
        if (eq == std::string::npos) {
            warnings.push_back(where + "'" + text + "' is not key = value; ignored");
            continue;
        }
        if (std::string why = applySetting(settings, trim(text.substr(0, eq)), trim(text.substr(eq + 1)));
            !why.empty())
            warnings.push_back(where + why + "; ignored");
    }
    // The loop ends the same way at end of file and on a read error; bad() tells them apart.
    // Settings already applied stay.
    if (in.bad()) warnings.push_back(path + ": could not be read to its end; the rest is ignored");
}

Settings loadSettings(const std::vector<std::string>& files,
                      const std::vector<std::pair<std::string, std::string>>& options, std::vector<std::string>& warnings) {
    Settings settings;
    // Later sources overwrite earlier ones key by key: with music-volume 40 in the first file and
    // 70 in the second, 70 stands unless an option sets it.
    for (const std::string& file : files) readSettingsFile(file, settings, warnings);
    for (const auto& [key, value] : options) applySetting(settings, key, value);
    return settings;
}

// The system-wide file comes first so that the user's own overrides it when loaded in this order.
std::vector<std::string> settingsFiles() {
    std::vector<std::string> files{"/etc/zuva/zuva.conf"};
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // A relative or empty XDG_CONFIG_HOME is passed over in favour of HOME; with neither usable,
    // only the system file is listed.
    if (xdg && *xdg == '/')
        files.push_back(std::string(xdg) + "/zuva/zuva.conf");
    else if (home && *home)
        files.push_back(std::string(home) + "/.config/zuva/zuva.conf");
    return files;
}

std::vector<std::string> settingKeys() {
    std::vector<std::string> keys;
    for (const Key& k : kKeys) keys.push_back(k.name);
    return keys;
}

std::string settingsHelp() {
    std::string out;
    for (const Key& k : kKeys) {
        std::string line = "  ";
        line += k.name;
        line += k.kind == Kind::Switch     ? " = yes|no"
                : k.kind == Kind::Switches ? " = keys|one|two"
                : k.kind == Kind::Seconds  ? " = 0.5..10"
                : k.kind == Kind::Word     ? std::string(" = ") + k.words
                                           : " = 0..100";
        // Pads to 26 columns but keeps at least two blanks: the switches entry is 25 long, so its
        // help starts after 27.
        line.resize(std::max<size_t>(line.size() + 2, 26), ' ');
        out += line + k.help + "\n";
    }
    return out;
}

}  // namespace drv
