// What the real program says when something goes wrong: a full disk, no display, a script that
// is a folder, a wait of a million seconds. Each case gets a clear message and the documented
// exit code, and nothing written that claims success.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Scratch.h"

namespace fs = std::filesystem;

namespace {

class Failures : public ScratchFolder {
protected:
    Failures() : ScratchFolder("zuva-failures") {}

    struct Outcome {
        int exitCode = -1;
        std::string err;
    };
    // Runs `zuva ARGS` in the test's folder with the script text in s.txt; `env` goes before it.
    Outcome zuva(const std::string& args, const std::string& script = "", const std::string& env = "") {
        std::ofstream(dir / "s.txt") << script;
        const fs::path err = dir / "err.txt";
        const std::string cmd = "cd '" + dir.string() + "' && " + homeEnv() + env +
                                " timeout 60 '" + ZUVA_EXE + "' " + args + " 2> '" + err.string() + "'";
        const int status = std::system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(err)};
    }
};

TEST_F(Failures, EachIsToldWithAMessageAndItsExitCode) {
    const struct {
        const char* what;
        std::string args, script, env;
        int exitCode;
        const char* says;
    } cases[] = {
        {"a screenshot to a full disk", "--headless --script s.txt", "screenshot /dev/full\n", "", 1,
         "script:1: could not write /dev/full"},
        {"a trace to a full disk", "--headless --script s.txt --trace /dev/full", "wait 1\ndump\n", "", 1,
         "zuva: could not write the trace /dev/full (No space left on device)"},
        {"a trace to standard output on a full disk", "--headless --script s.txt --trace - > /dev/full",
         "wait 1\n", "", 1, "zuva: could not write the trace to standard output"},
        {"the autoplay's trace to a full disk", "--autoplay 1 --trace /dev/full > /dev/null", "", "", 1,
         "zuva: could not write the trace /dev/full"},
        {"a script that is a folder", "--headless --script .", "", "", 2,
         "zuva: cannot read the script .: it is a folder, not a file"},
        {"a wait past a day", "--headless --script s.txt", "wait 86401\n", "", 2,
         "script:1: a duration is at most 86400 seconds"},
        {"a wait no frame count holds", "--headless --script s.txt", "wait 1\nwait 1e19\n", "", 2,
         "script:2: a duration is at most 86400 seconds"},
        {"a drag of a million seconds", "--headless --script s.txt", "drag 0 0 10 10 1e6\n", "", 2,
         "script:1: a duration is at most 86400 seconds"},
        {"an autoplay of 1e19 seconds", "--autoplay 1e19", "", "", 2, "zuva: --autoplay: SECONDS must be from 1 to 3600"},
        {"an autoplay too short to play", "--autoplay 1e-9", "", "", 2,
         "zuva: --autoplay: SECONDS must be from 1 to 3600"},
        {"a window with SDL's offscreen driver", "", "", "SDL_VIDEODRIVER=offscreen", 1,
         "zuva: no display to open the window on (SDL's video driver is 'offscreen')"},
        {"a window with SDL's dummy driver", "--windowed 640x480", "", "SDL_VIDEODRIVER=dummy", 1,
         "zuva: no display to open the window on (SDL's video driver is 'dummy')"},
        // Far-off points are clamped to the documented range: the run goes on and ends well.
        {"touches at 3e38", "--headless --script s.txt",
         "wait 4\ntap 3e38 3e38\ndrag -3e38 -3e38 3e38 3e38 0.2\ndown 1e30 0\nmove -1e30 1e30\nup 0 -1e30\n", "", 0,
         ""},
    };
    for (const auto& c : cases) {
        const Outcome o = zuva(c.args, c.script, c.env);
        EXPECT_EQ(o.exitCode, c.exitCode) << c.what << "\n" << o.err;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << c.what << "\n" << o.err;
    }
}

// A real window (on a virtual display) ends within moments of SIGTERM, as it does on a quit.
TEST_F(Failures, AWindowEndsPromptlyOnSigterm) {
    if (std::system("command -v Xvfb > /dev/null") != 0) GTEST_SKIP() << "no Xvfb for a display";
    const std::string d = dir.string();
    const std::string script =
        "Xvfb -displayfd 3 -nolisten tcp -screen 0 800x600x24 3> '" + d + "/display' 2> /dev/null & x=$!; "
        "for i in $(seq 100); do [ -s '" + d + "/display' ] && break; sleep 0.1; done; "
        // The display's GL and D-Bus libraries keep a little memory to their exit: under
        // LeakSanitizer that is theirs to answer for, not the game's (whose leaks the headless
        // runs catch).
        "env -u SDL_VIDEODRIVER ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" "
        "DISPLAY=:$(cat '" + d + "/display') SDL_AUDIODRIVER=dummy " + homeEnv() + "'" + ZUVA_EXE +
        "' > '" + d + "/out' 2>&1 & z=$!; sleep 3; "
        "start=$(date +%s%N); kill -TERM $z; wait $z; rc=$?; end=$(date +%s%N); kill $x; "
        "echo \"$rc $(( (end - start) / 1000000 ))\" > '" + d + "/result'";
    std::ofstream(dir / "window.sh") << script;
    ASSERT_EQ(std::system(("bash '" + d + "/window.sh'").c_str()), 0);
    std::istringstream result(readFile(dir / "result"));
    int code = -1, ms = -1;
    result >> code >> ms;
    const std::string out = readFile(dir / "out");
    EXPECT_EQ(out.find("no display"), std::string::npos) << out;
    EXPECT_EQ(code, 0) << out;
    EXPECT_GE(ms, 0);
    EXPECT_LT(ms, 5000) << "SIGTERM took " << ms << " ms to end the window";
}

// A driven run ended by a signal winds down within a second, leaves none of its folders behind
// (the monkey's scratch folder of shares, the game's own data folder), and ends by that signal.
TEST_F(Failures, ADrivenRunEndsPromptlyOnASignalAndTidiesUp) {
    const std::string d = dir.string();
    const struct {
        const char* what;
        const char* args;
        const char* signal;
        int status;  // as the shell reports it: 128 + the signal
    } cases[] = {
        {"the monkey", "--headless --monkey 10000000 --seed 3", "TERM", 143},
        {"a script on standard input", "--headless --script - < fifo", "HUP", 129},
        {"a day-long wait in a script", "--headless --script s.txt", "INT", 130},
    };
    std::ofstream(dir / "s.txt") << "wait 4\ntap 728 200\nwait 86400\n";
    for (const auto& c : cases) {
        fs::remove_all(dir / "tmp");
        fs::create_directories(dir / "tmp");
        // The fifo's writer keeps a script on standard input open, as a driving program would.
        const std::string script = "cd '" + d + "'\nrm -f fifo; mkfifo fifo\nsleep 30 > fifo & holder=$!\n" + homeEnv() +
                                   "TMPDIR='" + d + "/tmp' '" + ZUVA_EXE + "' " + c.args + " > out 2>&1 &\nz=$!\nsleep 2\n"
                                   "start=$(date +%s%N); kill -" + c.signal + " $z; wait $z; rc=$?; end=$(date +%s%N)\n"
                                   "kill $holder 2> /dev/null\necho \"$rc $(( (end - start) / 1000000 ))\" > result\n";
        std::ofstream(dir / "run.sh") << script;
        ASSERT_EQ(std::system(("bash '" + d + "/run.sh'").c_str()), 0) << c.what;
        std::istringstream result(readFile(dir / "result"));
        int status = -1, ms = -1;
        result >> status >> ms;
        EXPECT_EQ(status, c.status) << c.what << "\n" << readFile(dir / "out");
        EXPECT_LT(ms, 1000) << c.what;
        EXPECT_TRUE(fs::is_empty(dir / "tmp")) << c.what;
        EXPECT_FALSE(fs::exists(dir / "Zuva")) << c.what;
    }
}

// The share's picture where it cannot be written (the data folder is a file): no capture
// claimed, no share call, the reason in the log.
TEST_F(Failures, AShareWhosePictureCannotBeWrittenIsSkipped) {
    std::ofstream(dir / "Zuva") << "not a folder";
    const Outcome o = zuva("--headless --script s.txt --trace trace.jsonl --seed 1", "wait 4\ntap 728 200\nwait 2.5\n");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    const std::string trace = readFile(dir / "trace.jsonl");
    EXPECT_EQ(trace.find("\"ev\":\"capture\""), std::string::npos) << trace;
    EXPECT_EQ(trace.find("callShare"), std::string::npos) << trace;
    EXPECT_NE(o.err.find("HomeScreen.png (Not a directory)"), std::string::npos) << o.err;
}

// The baked pack as the program finds it: ZUVA_ASSETS, else the build's folder beside it.
fs::path bakedPack() {
    const char* env = std::getenv("ZUVA_ASSETS");
    return env && *env ? fs::path(env) : fs::path(ZUVA_EXE).parent_path().parent_path() / "assets";
}

// The pack with some of its pictures replaced by PNGs whose chunks run past their end (SDL_image
// never came back from either): a picture of its own and the home screen's atlas page. The
// autoplay plays through, and each is named once, with what is wrong with it.
TEST_F(Failures, APictureWhoseChunksRunPastItsEndIsRefusedAndPlayGoesOn) {
    const fs::path baked = bakedPack(), pack = dir / "pack";
    if (!fs::exists(baked / "MS_Kids_1.png") || !fs::exists(baked / "atlas_home.png")) GTEST_SKIP() << "no baked pack";
    fs::create_directories(pack);
    for (const auto& e : fs::directory_iterator(baked)) fs::create_symlink(fs::absolute(e.path()), pack / e.path().filename());
    const std::string ihdr("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0\0\0\0\0", 33);
    const std::string text("\0\0\0\x03tEXta\0b\0\0\0\0", 15);
    const struct {
        const char* file;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"MS_Kids_1.png", ihdr + std::string("\0\0\x03\xe8tEXtabc", 11),
         "MS_Kids_1.png: picture refused: chunk tEXt at byte 33 claims 1000 bytes, the file has 3 after its header"},
        {"atlas_home.png", ihdr + text + std::string(2, '\0'),
         "atlas page atlas_home.png: picture refused: a chunk header at byte 48 is cut short"},
    };
    for (const auto& c : cases) {
        fs::remove(pack / c.file);
        std::ofstream(pack / c.file, std::ios::binary) << c.bytes;
    }
    ASSERT_EQ(fs::file_size(pack / "MS_Kids_1.png"), 44u);
    const Outcome o = zuva("--autoplay 1 --assets pack > out.txt");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(readFile(dir / "out.txt").find("autoplay: played activities 1 2 3 4 5 6 7 8 9 10 11 12 13 14"),
              std::string::npos);
    for (const auto& c : cases) {
        size_t lines = 0;
        for (size_t at = o.err.find(c.file); at != std::string::npos; at = o.err.find(c.file, at + 1)) ++lines;
        EXPECT_EQ(lines, 1u) << c.file << "\n" << o.err;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    }
}

// A picture cut short by the disk is taken away, so no truncated file passes for a picture.
TEST_F(Failures, ATruncatedScreenshotIsNotLeftBehind) {
    if (::geteuid() != 0 || std::system("command -v mount > /dev/null") != 0) GTEST_SKIP() << "needs root to mount";
    const fs::path small = dir / "small";
    fs::create_directories(small);
    if (std::system(("mount -t tmpfs -o size=64k tmpfs '" + small.string() + "' 2> /dev/null").c_str()) != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    const Outcome o = zuva("--headless --script s.txt", "wait 4\nscreenshot small/shot.png\n");
    const bool left = fs::exists(small / "shot.png");
    std::system(("umount '" + small.string() + "'").c_str());
    EXPECT_EQ(o.exitCode, 1) << o.err;
    EXPECT_NE(o.err.find("script:2: could not write small/shot.png"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("No space left on device"), std::string::npos) << o.err;
    EXPECT_FALSE(left);
}

}  // namespace
