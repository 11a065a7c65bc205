// A parent's settings file: what each kind of line does, the files in their order under the
// options, and files the game cannot read.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "Scratch.h"
#include "drv/Settings.h"

namespace {

// Writes small settings files into the case's scratch folder, loads them, and checks both the
// settings that result and the warnings collected on the way. `loadSettings` takes the files in
// order, then the options, and puts its complaints into a vector the caller passes. `applySetting`
// is tried alone with one key and value, and answers with an empty string when it takes them. The
// last case changes the environment to see which files `settingsFiles` names, and restores it
// afterwards.
class SettingsTest : public ScratchFolder {
protected:
    SettingsTest() : ScratchFolder("zuva-settings") {}
    std::string write(const std::string& name, const std::string& text) {
        const auto p = dir / name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before its path goes to the loader.
        std::ofstream(p) << text;
        return p.string();
    }
};

// The defaults of the last two fields are the program's own, so a case names them only when its
// line changes them.
struct LineCase {
    const char* line;
    const char* warning;  // a part of the one warning, or null for none
    int musicVolume;      // what the music volume is after the line
    bool instructions;
    int switches = 0;
    double scanSeconds = 1.5;
};

TEST_F(SettingsTest, EachLineIsTakenOrNamedInOneWarning) {
    // The setting itself is good; the blanks bring the line to 316 characters, so its length alone
    // is what refuses it. The string must outlive the table, which keeps a pointer into it.
    const std::string longLine = "music-volume = 5" + std::string(300, ' ');
    const LineCase cases[] = {
        {"music-volume = 40", nullptr, 40, true},
        {"  music-volume=0   # the music off", nullptr, 0, true},
        {"# a comment", nullptr, 100, true},
        {"", nullptr, 100, true},
        {"instructions = no", nullptr, 100, false},
        {"instructions = off", nullptr, 100, false},
        {"volume = 40", "unknown setting 'volume'", 100, true},
        {"music-volume = 101", "101 is not from 0 to 100", 100, true},
        {"music-volume = -1", "-1 is not from 0 to 100", 100, true},
        {"music-volume = loud", "'loud' is not a number", 100, true},
        {"music-volume = 4O", "'4O' is not a number", 100, true},
        {"music-volume =", "'' is not a number", 100, true},
        {"instructions = maybe", "'maybe' is not yes or no", 100, true},
        {"switches = one", nullptr, 100, true, 1},
        {"switches = two", nullptr, 100, true, 2},
        {"switches = three", "'three' is not keys, one or two", 100, true},
        {"scan-seconds = 2.5", nullptr, 100, true, 0, 2.5},
        {"scan-seconds = 20", "'20' is not a number of seconds from 0.5 to 10", 100, true},
        {"scan-seconds = soon", "'soon' is not a number of seconds", 100, true},
        {"music-volume 40", "is not key = value", 100, true},
        {longLine.c_str(), "a line of over 200 characters", 100, true},
    };
    for (const LineCase& c : cases) {
        const std::string file = write("zuva.conf", std::string("kiosk = no\n") + c.line + "\n");
        std::vector<std::string> warnings;
        const drv::Settings s = drv::loadSettings({file}, {}, warnings);
        if (c.warning) {
            ASSERT_EQ(warnings.size(), 1u) << c.line;
            EXPECT_NE(warnings[0].find(file + ":2: "), std::string::npos) << warnings[0];
            EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
        } else {
            // The message is put together only when the check fails, so `front` is not called on
            // an empty vector.
            EXPECT_TRUE(warnings.empty()) << c.line << ": " << warnings.front();
        }
        // Checked after a refused line too: it must leave the defaults of 100, true, 0 and 1.5 as
        // they were.
        EXPECT_EQ(s.musicVolume, c.musicVolume) << c.line;
        EXPECT_EQ(s.instructions, c.instructions) << c.line;
        EXPECT_EQ(s.switches, c.switches) << c.line;
        EXPECT_EQ(s.scanSeconds, c.scanSeconds) << c.line;
    }
}

// The renderer takes one of its words, whole.
TEST_F(SettingsTest, TheRendererIsOneOfItsWords) {
    drv::Settings s;
    EXPECT_EQ(drv::applySetting(s, "renderer", "software"), "");
    EXPECT_EQ(s.renderer, "software");
    // `gpu|software` and the empty word would both pass if the value were merely searched for in
    // the list's text. Case counts as well.
    for (const char* bad : {"fast", "gpu|software", "", "GPU"})
        EXPECT_NE(drv::applySetting(s, "renderer", bad).find("is not one of auto|gpu|software"), std::string::npos) << bad;
    // Four refusals later the word taken before them still stands.
    EXPECT_EQ(s.renderer, "software");
}

TEST_F(SettingsTest, TheOptionWinsOverTheUserFileWhichWinsOverTheSystemFile) {
    // Each volume is settled at a different level: music is only in the system file, voice is also
    // in the user's, and effect is in both and in the options. So 10, 50 and 90 show the whole
    // order.
    const std::string system = write("system.conf", "music-volume = 10\nvoice-volume = 20\neffect-volume = 30\n");
    const std::string user = write("user.conf", "voice-volume = 50\neffect-volume = 60\n");
    std::vector<std::string> warnings;
    const drv::Settings s = drv::loadSettings({system, user}, {{"effect-volume", "90"}}, warnings);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(s.musicVolume, 10);
    EXPECT_EQ(s.voiceVolume, 50);
    EXPECT_EQ(s.effectVolume, 90);
}

TEST_F(SettingsTest, AFileThatIsNotThereIsNoFileAndOneThatCannotBeReadIsOneWarning) {
    std::vector<std::string> warnings;
    drv::loadSettings({(dir / "none.conf").string()}, {}, warnings);
    EXPECT_TRUE(warnings.empty());

    std::filesystem::create_directories(dir / "folder.conf");
    drv::loadSettings({(dir / "folder.conf").string()}, {}, warnings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("a folder"), std::string::npos) << warnings[0];

    const std::string locked = write("locked.conf", "kiosk = yes\n");
    ::chmod(locked.c_str(), 0);
    // Root may read a file of mode 0, so the rest would fail there; the two checks above have
    // already run. The mode does not hinder the clean-up, since removing a file needs rights on
    // its folder, not on the file.
    if (::access(locked.c_str(), R_OK) == 0) GTEST_SKIP() << "root reads any file";
    // Drops the folder's warning, so that the count below is the locked file's own.
    warnings.clear();
    const drv::Settings s = drv::loadSettings({locked}, {}, warnings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(locked + ": cannot read it"), std::string::npos) << warnings[0];
    EXPECT_FALSE(s.kiosk);
}

TEST_F(SettingsTest, TheUsersFileIsInTheXdgConfigFolder) {
    // Put back as found: the other cases of this process read them too.
    auto saved = [](const char* name) {
        const char* v = std::getenv(name);
        // Copied, because a later `setenv` may overwrite what `getenv` points to. An empty
        // optional means the variable was not set, which differs from set but empty.
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto xdg = saved("XDG_CONFIG_HOME"), home = saved("HOME");
    ::setenv("XDG_CONFIG_HOME", "/home/someone/conf", 1);
    // The system file comes first and the user's last, the order in which later files win. These
    // are `EXPECT`, not `ASSERT`, so a failure still reaches the restoring loop below.
    EXPECT_EQ(drv::settingsFiles(), (std::vector<std::string>{"/etc/zuva/zuva.conf", "/home/someone/conf/zuva/zuva.conf"}));
    ::unsetenv("XDG_CONFIG_HOME");
    ::setenv("HOME", "/home/someone", 1);
    // Without `XDG_CONFIG_HOME` the folder is `.config` under `HOME`.
    EXPECT_EQ(drv::settingsFiles().back(), "/home/someone/.config/zuva/zuva.conf");
    for (const auto& [name, value] : {std::pair{"XDG_CONFIG_HOME", xdg}, std::pair{"HOME", home}}) {
        if (value) ::setenv(name, value->c_str(), 1);
        else ::unsetenv(name);
    }
}

}  // namespace
