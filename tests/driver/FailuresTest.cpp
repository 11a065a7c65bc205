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

    // The baked pack (ZUVA_ASSETS, else the build's, beside the program) as links in pack/, with
    // a picture of its own and the home screen's atlas page replaced by PNGs whose chunks run
    // past their end: the 44-byte one (a text chunk claiming 1000 bytes with 3 there) and one
    // whose last chunk header is cut short. False without a baked pack.
    bool packWithBrokenPictures() {
        const char* env = std::getenv("ZUVA_ASSETS");
        const fs::path baked = env && *env ? fs::path(env) : fs::path(ZUVA_EXE).parent_path().parent_path() / "assets";
        const fs::path pack = dir / "pack";
        if (!fs::exists(baked / "MS_Kids_1.png") || !fs::exists(baked / "atlas_home.png")) return false;
        if (fs::exists(pack)) return true;
        fs::create_directories(pack);
        for (const auto& e : fs::directory_iterator(baked))
            fs::create_symlink(fs::absolute(e.path()), pack / e.path().filename());
        const std::string ihdr("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0\0\0\0\0", 33);
        const std::pair<const char*, std::string> broken[] = {
            {"MS_Kids_1.png", ihdr + std::string("\0\0\x03\xe8tEXtabc", 11)},
            {"atlas_home.png", ihdr + std::string("\0\0\0\x03tEXta\0b\0\0\0\0\0\0", 17)},
        };
        for (const auto& [file, bytes] : broken) {
            fs::remove(pack / file);
            std::ofstream(pack / file, std::ios::binary) << bytes;
        }
        return true;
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

// A real window (on a virtual display), one of whose pictures (and its icon) is the 44-byte PNG
// that once hung the loader, ends within a second of SIGTERM, SIGINT or SIGHUP, as it does on a quit, and then
// by that signal; nothing of it is left in the data folder.
TEST_F(Failures, AWindowEndsPromptlyOnAStopSignal) {
    if (std::system("command -v Xvfb > /dev/null") != 0) GTEST_SKIP() << "no Xvfb for a display";
    if (!packWithBrokenPictures()) GTEST_SKIP() << "no baked pack";
    // The window's icon, beside the pack as an installed tree has it, is that PNG too.
    fs::create_directories(dir / "icons/hicolor/128x128/apps");
    fs::copy_file(dir / "pack" / "MS_Kids_1.png", dir / "icons/hicolor/128x128/apps/zuva.png");
    const std::string d = dir.string();
    for (const auto& [signal, status] : {std::pair{"TERM", 143}, std::pair{"INT", 130}, std::pair{"HUP", 129}}) {
        const std::string script =
            "Xvfb -displayfd 3 -nolisten tcp -screen 0 800x600x24 3> '" + d + "/display' 2> /dev/null & x=$!\n"
            "for i in $(seq 100); do [ -s '" + d + "/display' ] && break; sleep 0.1; done\n"
            "env -u SDL_VIDEODRIVER DISPLAY=:$(cat '" + d + "/display') SDL_AUDIODRIVER=dummy " + homeEnv() + "'" +
            ZUVA_EXE + "' --assets '" + d + "/pack' > '" + d + "/out' 2>&1 & z=$!\nsleep 3\n"
            "start=$(date +%s%N); kill -" + signal + " $z; wait $z; rc=$?; end=$(date +%s%N); kill $x\n"
            "echo \"$rc $(( (end - start) / 1000000 ))\" > '" + d + "/result'\n";
        std::ofstream(dir / "window.sh") << script;
        fs::remove(dir / "display");
        ASSERT_EQ(std::system(("bash '" + d + "/window.sh'").c_str()), 0);
        std::istringstream result(readFile(dir / "result"));
        int code = -1, ms = -1;
        result >> code >> ms;
        const std::string out = readFile(dir / "out");
        EXPECT_EQ(out.find("no display"), std::string::npos) << out;
        EXPECT_NE(out.find("MS_Kids_1.png: picture refused"), std::string::npos) << out;
        EXPECT_NE(out.find("apps/zuva.png is refused: chunk tEXt at byte 33"), std::string::npos) << out;
        EXPECT_EQ(code, status) << signal << "\n" << out;
        EXPECT_GE(ms, 0);
        EXPECT_LT(ms, 1000) << "SIG" << signal << " took " << ms << " ms to end the window";
        EXPECT_FALSE(fs::exists(dir / "Zuva")) << signal;
    }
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
        {"a script of day-long waits", "--headless --script s.txt", "INT", 130},
    };
    std::string days = "wait 4\ntap 728 200\n";
    for (int i = 0; i < 100; ++i) days += "wait 86400\n";
    std::ofstream(dir / "s.txt") << days;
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

// The pack with some of its pictures replaced by PNGs whose chunks run past their end (SDL_image
// never came back from either): a picture of its own and the home screen's atlas page. The
// autoplay plays through, and each is named once, with what is wrong with it.
TEST_F(Failures, APictureWhoseChunksRunPastItsEndIsRefusedAndPlayGoesOn) {
    if (!packWithBrokenPictures()) GTEST_SKIP() << "no baked pack";
    ASSERT_EQ(fs::file_size(dir / "pack" / "MS_Kids_1.png"), 44u);
    const Outcome o = zuva("--autoplay 1 --assets pack > out.txt");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(readFile(dir / "out.txt").find("autoplay: played activities 1 2 3 4 5 6 7 8 9 10 11 12 13 14"),
              std::string::npos);
    const std::pair<const char*, const char*> said[] = {
        {"MS_Kids_1.png", "MS_Kids_1.png: picture refused: chunk tEXt at byte 33 claims 1000 bytes, the file has 3 after its header"},
        {"atlas_home.png", "atlas page atlas_home.png: picture refused: a chunk header at byte 48 is cut short"},
    };
    for (const auto& [file, says] : said) {
        size_t lines = 0;
        for (size_t at = o.err.find(file); at != std::string::npos; at = o.err.find(file, at + 1)) ++lines;
        EXPECT_EQ(lines, 1u) << file << "\n" << o.err;
        EXPECT_NE(o.err.find(says), std::string::npos) << o.err;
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
