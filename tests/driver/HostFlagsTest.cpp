// The desktop program's own flags, through the real `zuva`: help and version, a bad command
// line, and a program that cannot find its asset folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Scratch.h"

namespace fs = std::filesystem;

namespace {

// An exitCode of -1 means the shell that ran the program did not exit normally. A program killed
// by a signal under that shell usually shows as 128 plus the signal number instead. Neither
// matches the 0, 1 or 2 the tests expect.
struct Result {
    int exitCode = -1;
    std::string out, err;
};


class HostFlags : public ScratchFolder {
protected:
    HostFlags() : ScratchFolder("zuva-flags") {}

    // `env` is put in the program's environment (VAR=value ...), where ZUVA_ASSETS is unset.
    Result run(const std::string& exe, const std::string& args, const std::string& env = "") {
        const std::string cmd = "cd '" + dir.string() + "' && env -u ZUVA_ASSETS " + env + " '" + exe + "' " + args +
                                " > out.txt 2> err.txt";
        const int status = std::system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(dir / "out.txt"), readFile(dir / "err.txt")};
    }
};

TEST_F(HostFlags, HelpNamesEveryOptionAsTheReadmeDoes) {
    const Result help = run(ZUVA_EXE, "--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.err, "");
    // The help's option lines: two spaces, the option and its argument, a sentence.
    std::vector<std::pair<std::string, std::string>> fromHelp, fromReadme;
    const std::regex helpLine(R"(  (--\S+(?: \S+)?)\s{2,}(\S.*))");
    std::istringstream h(help.out);
    for (std::string l; std::getline(h, l);)
        if (std::smatch m; std::regex_match(l, m, helpLine)) fromHelp.emplace_back(m[1], m[2]);
    const std::regex readmeRow(R"(\| `(--[^`]+)` \| (.+) \|)");
    std::istringstream r(readFile(ZUVA_README));
    for (std::string l; std::getline(r, l);)
        if (std::smatch m; std::regex_match(l, m, readmeRow)) {
            // A table cell writes a bar as \|.
            std::string option = m[1];
            for (size_t at; (at = option.find("\\|")) != std::string::npos;) option.erase(at, 1);
            fromReadme.emplace_back(option, m[2]);
        }
    EXPECT_EQ(fromHelp, fromReadme);
    for (const char* option : {"--fullscreen", "--windowed WxH", "--mute", "--assets DIR", "--headless", "--script FILE",
                               "--autoplay [SECONDS]", "--trace FILE", "--seed N", "--help", "--version"})
        EXPECT_TRUE(std::any_of(fromHelp.begin(), fromHelp.end(), [&](const auto& o) { return o.first == option; }))
            << option;

    const Result version = run(ZUVA_EXE, "--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(std::regex_match(version.out, std::regex("zuva [0-9]+\\.[0-9]+(\\.[0-9]+)?\n"))) << version.out;
}

TEST_F(HostFlags, ABadFlagOrValueIsNamedOnOneLineWithTheUsage) {
    fs::create_directories(dir / "empty");
    const std::pair<const char*, const char*> cases[] = {
        {"--mutee", "zuva: unknown option '--mutee'"},
        {"--windowed 12x", "zuva: --windowed: '12x' is not a size WxH"},
        {"--windowed 1x1", "zuva: --windowed: '1x1' is out of range: width and height must be from 16 to 16384"},
        {"--headless --size 640x16385", "zuva: --size: '640x16385' is out of range: width and height must be from 16 to 16384"},
        {"--windowed", "zuva: --windowed needs a size WxH"},
        {"--scan 20", "zuva: --scan: SECONDS must be from 0.5 to 10"},
        {"--two-switches --scan", "zuva: --scan and --two-switches do not go together"},
        {"--assets", "zuva: --assets needs a folder"},
        {"--assets empty", "zuva: --assets: 'empty' is not an asset folder (it has no CREDITS file)"},
        {"--assets nowhere --mute", "zuva: --assets: 'nowhere' is not an asset folder (it has no CREDITS file)"},
        {"--music-volume 101", "zuva: --music-volume: 101 is not from 0 to 100"},
        {"--voice-volume", "zuva: --voice-volume needs a number from 0 to 100"},
        {"--instructions maybe", "zuva: --instructions: 'maybe' is not yes or no"},
        {"--kiosk --windowed 800x600", "zuva: --kiosk and --windowed do not go together"},
        {"--autoplay --kiosk", "zuva: --autoplay has no window: use --size WxH"},
        // Numbers are decimal and in range, or refused: never wrapped, clamped or read as hexadecimal.
        {"--headless --seed 18446744073709551616",
         "zuva: --seed: '18446744073709551616' is out of range: a seed is from 0 to 18446744073709551615"},
        {"--headless --seed 0x10", "zuva: --seed: '0x10' is not a whole number"},
        {"--headless --seed +7", "zuva: --seed: '+7' is not a whole number"},
        {"--headless --monkey 99999999999999999999", "zuva: --monkey: EVENTS must be a whole number from 1 to 100000000"},
        {"--music-volume 0x10", "zuva: --music-volume: '0x10' is not a number from 0 to 100"},
        {"--music-volume 99999999999999999999", "zuva: --music-volume: 99999999999999999999 is not from 0 to 100"},
        {"--windowed 0x300x200", "zuva: --windowed: '0x300x200' is not a size WxH"},
        {"--windowed 99999999999999999999x600",
         "zuva: --windowed: '99999999999999999999x600' is out of range: width and height must be from 16 to 16384"},
    };
    for (const auto& [args, line] : cases) {
        const Result r = run(ZUVA_EXE, args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), line) << args;
        EXPECT_EQ(r.err.find("\nusage: zuva"), r.err.find('\n')) << args << ": " << r.err;
        EXPECT_EQ(r.out, "") << args;
    }
}

// A program copied away from its assets says where it looked, before any window or run.
TEST_F(HostFlags, WithoutItsAssetsTheGameNamesEveryPlaceAndStops) {
    // The program is copied two folders deep because the places it must name are beside its own
    // folder and one level above it, all inside the scratch folder.
    fs::create_directories(dir / "usr" / "bin");
    const fs::path lone = dir / "usr" / "bin" / "zuva";
    fs::copy_file(ZUVA_EXE, lone);
    for (const char* args : {"", "--fullscreen", "--headless --trace -", "--autoplay 1"}) {
        const Result r = run(lone.string(), args);
        EXPECT_EQ(r.exitCode, 1) << args;
        EXPECT_EQ(r.out, "") << args;  // no trace: the game never started
        EXPECT_EQ(r.err.rfind("zuva: no asset folder found", 0), 0u) << r.err;
        // The newline added to each path makes it end its line, so a longer path that merely
        // starts the same does not count.
        for (const char* place : {"usr/bin/assets", "usr/assets", "usr/share/zuva", "usr/share/games/zuva"})
            EXPECT_NE(r.err.find((dir / place).string() + "\n"), std::string::npos) << place << " in " << r.err;
        EXPECT_NE(r.err.find("--assets DIR"), std::string::npos);
    }
}

// A folder named by the environment is the only place looked in, and the message says so.
TEST_F(HostFlags, AnAssetFolderNamedByTheEnvironmentThatIsNotOneIsToldAsSuch) {
    const Result r = run(ZUVA_EXE, "--headless", "ZUVA_ASSETS=/nonexistent");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "zuva: no asset folder found (the folder of the game's pictures and sounds, with its CREDITS file);\n"
                     "zuva: looked only in the folder ZUVA_ASSETS names:\n"
                     "  /nonexistent\n"
                     "zuva: set ZUVA_ASSETS to the asset folder or unset it, or name the folder with --assets DIR\n");
}

}  // namespace

namespace {

// A parent's terminal hears what a user must know, and nothing of the advertising bridge, which
// shows nothing on the desktop; a developer asks for the rest with --verbose.
TEST_F(HostFlags, TheTerminalSaysNothingOfAdvertisingUnlessVerbose) {
    const Result quiet = run(ZUVA_EXE, "--autoplay 1");
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");
    const Result verbose = run(ZUVA_EXE, "--autoplay 1 --verbose");
    EXPECT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_NE(verbose.err.find("zuva: ads: no advertising in this build"), std::string::npos) << verbose.err;
}

}  // namespace

namespace {

// The option reaches the game: every activity speaks its instruction once, or none does.
TEST_F(HostFlags, TheInstructionsOptionTurnsEveryActivitysInstructionOnOrOff) {
    auto instructions = [this](const std::string& args) {
        const Result r = run(ZUVA_EXE, "--autoplay 4 --seed 3 --trace - " + args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        int n = 0;
        for (size_t at = 0; (at = r.out.find("\"Instruction_", at)) != std::string::npos; ++at) ++n;
        return n;
    };
    EXPECT_EQ(instructions(""), 14);
    EXPECT_EQ(instructions("--instructions yes"), 14);
    EXPECT_EQ(instructions("--instructions no"), 0);
}

}  // namespace
