#pragma once
// A parent's settings: a file the game reads at launch and never writes, one `key = value` a
// line (`#` starts a comment). The system-wide file comes first, the user's over it, and the
// command line's options over both: each key is also an option of the same name (`--kiosk`,
// `--music-volume 40`). A line the game cannot take is named in one warning and ignored; the
// game still starts.

#include <string>
#include <utility>
#include <vector>

namespace drv {

struct Settings {
    bool fullscreen = false;
    bool kiosk = false;        // full screen, the keyboard kept, left only by a parent's gesture
    int musicVolume = 100;     // 0 to 100, over what the game itself asks
    int voiceVolume = 100;
    int effectVolume = 100;
    bool instructions = true;  // each activity says what to do when the child comes into it
    int switches = 0;          // 0: keys as they come; 1: one switch, the focus scans; 2: two switches
    double scanSeconds = 1.5;  // how long the scanning focus rests on each thing
    std::string renderer = "auto";  // auto, gpu or software: how the window draws
};

// Sets one key from its text; the reason it cannot, or empty. Keys and values as in the file.
std::string applySetting(Settings& settings, const std::string& key, const std::string& value);

// Reads one file over `settings`. A file that is not there is no file; anything else wrong (a
// folder, unreadable, a bad line) adds one warning naming the file, and the line when it is one.
void readSettingsFile(const std::string& path, Settings& settings, std::vector<std::string>& warnings);

// The files in order, each over the one before, then the options (key and value) over them all.
Settings loadSettings(const std::vector<std::string>& files,
                      const std::vector<std::pair<std::string, std::string>>& options, std::vector<std::string>& warnings);

// The files read, in order: /etc/zuva/zuva.conf, then $XDG_CONFIG_HOME/zuva/zuva.conf (with
// ~/.config when XDG_CONFIG_HOME is not set).
std::vector<std::string> settingsFiles();

// Every key, in the order of the help.
std::vector<std::string> settingKeys();

// The keys, for the help: "  fullscreen = yes|no ..." lines.
std::string settingsHelp();

}  // namespace drv
