// The real program, `zuva --headless`, on the scripts in scripts/: which scene follows when,
// which sound, which ad; the same seed giving the same trace; bad scripts refused.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "Scratch.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int exitCode = -1;
    std::vector<std::string> trace;
    std::string err;
};


std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

class EndToEnd : public ScratchFolder {
protected:
    EndToEnd() : ScratchFolder("zuva-driver") {}
    void SetUp() override {
        ScratchFolder::SetUp();
        // The share picture goes to the user's data folder and is saved in their Pictures
        // folder: keep both in the test's own.
        ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
        ::setenv("HOME", dir.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    }

    static std::string script(const std::string& name) { return std::string(ZUVA_DRIVER_SCRIPTS) + "/" + name; }

    Outcome run(const std::string& scriptPath, const std::string& extra = "--seed 1") {
        const fs::path trace = dir / "trace.jsonl", err = dir / "err.txt";
        const std::string cmd = "cd '" + dir.string() + "' && '" + ZUVA_EXE + "' --headless --script '" + scriptPath +
                                "' --trace '" + trace.string() + "' " + extra + " 2> '" + err.string() + "'";
        const int status = std::system(cmd.c_str());
        Outcome o;
        o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        o.trace = linesOf(readFile(trace));
        o.err = readFile(err);
        return o;
    }
    Outcome runText(const std::string& text, const std::string& extra = "--seed 1") {
        std::ofstream(dir / "script.txt") << text;
        return run((dir / "script.txt").string(), extra);
    }
};

// The lines whose "ev" is one of `kinds`; missing assets depend on the build's pack, so they never count.
std::vector<std::string> only(const std::vector<std::string>& trace, std::initializer_list<const char*> kinds) {
    std::vector<std::string> out;
    for (const std::string& l : trace)
        for (const char* k : kinds)
            if (l.find(std::string("\"ev\":\"") + k + "\"") != std::string::npos) out.push_back(l);
    return out;
}

TEST_F(EndToEnd, TheHomeScreenItsButtonsAndTheWayRound) {
    const Outcome o = run(script("navigation.txt"));
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(only(o.trace, {"scene", "effect", "ad", "host", "capture", "volume", "music", "pause", "resume", "input"}),
              (std::vector<std::string>{
                  R"({"t":0.000,"ev":"ad","kind":"setup"})",
                  R"({"t":0.000,"ev":"music","name":"VavAvivivBGMusic.mp3","loop":true})",
                  R"({"t":0.000,"ev":"volume","value":0.3})",
                  R"({"t":0.000,"ev":"scene","name":"HomeScreen"})",
                  R"({"t":4.017,"ev":"effect","name":"other button.mp3","id":1})",
                  R"({"t":4.017,"ev":"capture","file":"HomeScreen.png"})",
                  R"({"t":6.017,"ev":"host","class":"com/zuva/zuva/AppActivity","method":"callShare","arg":"/HomeScreen.png","found":true})",
                  R"({"t":6.533,"ev":"effect","name":"other button.mp3","id":2})",
                  R"({"t":6.933,"ev":"volume","value":0})",
                  R"({"t":7.050,"ev":"effect","name":"other button.mp3","id":3})",
                  R"({"t":7.450,"ev":"volume","value":0.1})",
                  R"({"t":7.567,"ev":"input","enabled":false})",
                  R"({"t":7.567,"ev":"effect","name":"particle 1.mp3","id":4})",
                  R"({"t":8.167,"ev":"input","enabled":true})",
                  R"({"t":8.167,"ev":"scene","name":"LoadingScreen"})",
                  R"({"t":8.667,"ev":"effect","name":"tools_change.mp3","id":5})",
                  R"({"t":12.667,"ev":"scene","name":"LevelScreen"})",
                  R"({"t":16.083,"ev":"effect","name":"particle 1.mp3","id":6})",
                  R"({"t":16.083,"ev":"scene","name":"HomeScreen"})",
                  R"({"t":18.083,"ev":"pause"})",
                  R"({"t":18.083,"ev":"volume","value":0})",
                  R"({"t":19.083,"ev":"resume"})",
                  R"({"t":19.083,"ev":"volume","value":0.3})",
              }));
    // The capture was the game's own, in a folder of its own in the user's data folder, which
    // went with the game; only the share's copy stays.
    EXPECT_FALSE(fs::exists(dir / "Zuva")) << o.err;
    // and its dated copy in the Zuva folder of the user's Pictures folder, named in the log
    ASSERT_TRUE(fs::is_directory(dir / "Pictures" / "Zuva"));
    const fs::path copy = fs::directory_iterator(dir / "Pictures" / "Zuva")->path();
    EXPECT_EQ(copy.extension(), ".png");
    EXPECT_NE(o.err.find("share: the picture is saved as " + copy.string()), std::string::npos) << o.err;
}

// The trace tells the truth about input: while it says input is on, a tap on a button is heard,
// the level screen's first second (its fade in) included.
TEST_F(EndToEnd, WhileTheTraceSaysInputIsOnAButtonTapIsHeardAlsoDuringTheFade) {
    // Play at 4.017; the loading screen at 4.617, the level screen 4.5 s later, at 9.117; its
    // home button (84, 689) tapped 0.5 s into it.
    const Outcome o = runText("wait 4\ntap 530 150\nwait 5.6\ntap 84 689\nwait 1.5\n");
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(only(o.trace, {"scene", "input"}),
              (std::vector<std::string>{
                  R"({"t":0.000,"ev":"scene","name":"HomeScreen"})",
                  R"({"t":4.017,"ev":"input","enabled":false})",
                  R"({"t":4.617,"ev":"input","enabled":true})",
                  R"({"t":4.617,"ev":"scene","name":"LoadingScreen"})",
                  R"({"t":9.117,"ev":"scene","name":"LevelScreen"})",
                  R"({"t":9.633,"ev":"scene","name":"HomeScreen"})",
              }));
    bool homeSound = false;
    for (const std::string& l : o.trace) homeSound |= l.rfind(R"({"t":9.633,"ev":"effect","name":"particle 1.mp3")", 0) == 0;
    EXPECT_TRUE(homeSound);
}

TEST_F(EndToEnd, AnActivityIsLeftByTheBackKeyAndByTheLevelButtonWithItsAd) {
    const Outcome o = run(script("activity.txt"));
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(only(o.trace, {"scene", "ad", "stopall"}),
              (std::vector<std::string>{
                  R"({"t":0.000,"ev":"ad","kind":"setup"})",
                  R"({"t":0.000,"ev":"scene","name":"HomeScreen"})",
                  R"({"t":4.617,"ev":"scene","name":"LoadingScreen"})",
                  R"({"t":9.117,"ev":"scene","name":"LevelScreen"})",
                  R"({"t":13.133,"ev":"scene","name":"View1_SelectAlphabets"})",
                  R"({"t":19.567,"ev":"scene","name":"LevelScreen"})",
                  R"({"t":24.683,"ev":"scene","name":"View1_SelectAlphabets"})",
                  R"({"t":29.100,"ev":"stopall"})",
                  R"({"t":29.100,"ev":"scene","name":"LoadingScreen"})",
                  R"({"t":30.600,"ev":"ad","kind":"fullscreen"})",
                  R"({"t":33.600,"ev":"scene","name":"LevelScreen"})",
              }));
    // A letter key is a tap sound, whether it was the right one or not.
    bool tapped = false;
    for (const std::string& l : o.trace) tapped |= l.rfind(R"({"t":17.550,"ev":"effect","name":"tap button.mp3")", 0) == 0;
    EXPECT_TRUE(tapped);
    // The dump shows the activity's keyboard, so a script can aim at any key.
    const auto dumps = only(o.trace, {"dump"});
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_NE(dumps[0].find(R"("scene":"View1_SelectAlphabets")"), std::string::npos);
    EXPECT_NE(dumps[0].find(R"("image":"V1_Button_25.png")"), std::string::npos);
    EXPECT_NE(dumps[0].find(R"("image":"common_level_btn.png")"), std::string::npos);
    // Nothing was shared, so nothing was written: no data folder, no Pictures folder.
    EXPECT_FALSE(fs::exists(dir / "Zuva"));
    EXPECT_FALSE(fs::exists(dir / "Pictures"));
}

TEST_F(EndToEnd, TheSameSeedGivesTheSameTraceByteForByte) {
    const Outcome a = run(script("activity.txt"), "--seed 11");
    const Outcome b = run(script("activity.txt"), "--seed 11");
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_FALSE(a.trace.empty());
    EXPECT_EQ(a.trace, b.trace);
    // Another seed picks other rounds: the question's picture in the dump differs.
    const Outcome c = run(script("activity.txt"), "--seed 12");
    EXPECT_NE(only(a.trace, {"dump"}), only(c.trace, {"dump"}));
}

TEST_F(EndToEnd, TheScreensTourRunsThrough) {
    const Outcome o = run(script("screens-tour.txt"));
    ASSERT_EQ(o.exitCode, 0) << o.err;
    std::vector<std::string> scenes;
    for (const std::string& l : only(o.trace, {"scene"})) scenes.push_back(l.substr(l.find("\"name\"")));
    EXPECT_EQ(scenes, (std::vector<std::string>{R"("name":"HomeScreen"})", R"("name":"LoadingScreen"})",
                                                R"("name":"LevelScreen"})", R"("name":"HomeScreen"})"}));
    // Screenshots at the window size (the PNG header holds width and height).
    const std::string png = readFile(dir / "screens-home.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    const auto be32 = [&](size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 1280);
    EXPECT_EQ(be32(20), 720);
}

TEST_F(EndToEnd, ScreenshotsFollowTheSize) {
    const Outcome o = runText("wait 0.5\nscreenshot small.png\n", "--size 320x240");
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const std::string png = readFile(dir / "small.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(static_cast<unsigned char>(png[18]) * 256 + static_cast<unsigned char>(png[19]), 320);
    EXPECT_EQ(static_cast<unsigned char>(png[22]) * 256 + static_cast<unsigned char>(png[23]), 240);
}

TEST_F(EndToEnd, BadScriptsStopBeforeAnythingRuns) {
    const std::pair<std::string, std::string> cases[] = {
        {"wait 1\n# fine\nfly 3\n", "script:3: unknown command 'fly'"},
        {"tap 10\n", "script:1: tap takes 2 numbers, got 1"},
        {"wait 1\n\ntap x 20\n", "script:3: 'x' is not a number"},
        {"key\n", "script:1: key needs one key name"},
        {"screenshot no/such/folder/shot.png\n", "script:1: screenshot: no folder 'no/such/folder'"},
        // Numbers are decimal: not sixteen seconds.
        {"wait 0x10\n", "script:1: '0x10' is not a number"},
        // What the line holds is quoted short and printable, whatever it is.
        {std::string("wait 1\nfly\0away\n", 16), "script:2: unknown command 'fly\\x00away'\n"},
        {"wait " + std::string(4000, '9') + "\n", "script:1: '" + std::string(40, '9') + "...' is not a number"},
        // A line past the limit is refused as soon as it is seen to be, never held whole.
        {"wait 1\n" + std::string(5000, 'x') + "\n", "script:2: a line is at most 4096 bytes; this one is longer"},
    };
    for (const auto& [text, message] : cases) {
        const Outcome o = runText(text);
        EXPECT_EQ(o.exitCode, 2) << text;
        EXPECT_EQ(o.err.rfind(message, 0), 0u) << text << " -> " << o.err;
        EXPECT_TRUE(o.trace.empty()) << text;  // the game never started
    }
    const Outcome missing = run((dir / "nowhere.txt").string());
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("cannot read the script"), std::string::npos) << missing.err;
    const Outcome flag = runText("wait 1\n", "--sneed 4");
    EXPECT_EQ(flag.exitCode, 2);
    EXPECT_NE(flag.err.find("unknown option '--sneed'"), std::string::npos);
    EXPECT_NE(flag.err.find("usage: zuva"), std::string::npos);
}

// Another program drives the game through a pipe: it reads the trace up to its dump before it
// sends the next command.
TEST_F(EndToEnd, StandardInputIsReadAsItArrives) {
    int toGame[2], fromGame[2];
    ASSERT_EQ(::pipe(toGame), 0);
    ASSERT_EQ(::pipe(fromGame), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(toGame[0], 0);
        ::dup2(fromGame[1], 1);
        ::close(toGame[1]);
        ::close(fromGame[0]);
        std::freopen("/dev/null", "w", stderr);
        ::execl(ZUVA_EXE, ZUVA_EXE, "--headless", "--script", "-", "--trace", "-", "--seed", "3", nullptr);
        ::_exit(127);
    }
    ::close(toGame[0]);
    ::close(fromGame[1]);
    FILE* in = ::fdopen(fromGame[0], "r");
    auto send = [&](const std::string& s) { ASSERT_EQ(::write(toGame[1], s.data(), s.size()), static_cast<ssize_t>(s.size())); };
    auto readUntil = [&](const std::string& what) {
        char buf[1 << 16];
        std::string got;
        while (std::fgets(buf, sizeof buf, in)) {
            got = buf;
            if (got.find(what) != std::string::npos) return got;
        }
        return std::string();
    };
    send("wait 1\ndump\n");
    const std::string first = readUntil("\"ev\":\"dump\"");  // arrives while the game waits for more
    EXPECT_EQ(first.rfind(R"({"t":1.000,"ev":"dump","scene":"HomeScreen")", 0), 0u) << first;
    send("wait 3\ntap 530 150\nwait 1\n");
    send("wait 0.5\nbogus\n");
    const std::string next = readUntil("LoadingScreen");
    EXPECT_EQ(next, "{\"t\":4.617,\"ev\":\"scene\",\"name\":\"LoadingScreen\"}\n");
    ::close(toGame[1]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::fclose(in);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);  // the bad line stopped it
}

TEST_F(EndToEnd, TenMinutesOfPlayRunThrough) {
    const Outcome o = run(script("ten-minutes.txt"));
    ASSERT_EQ(o.exitCode, 0) << o.err;
    ASSERT_FALSE(o.trace.empty());
    EXPECT_EQ(o.trace.back().rfind(R"({"t":600.0)", 0), 0u) << o.trace.back().substr(0, 60);
    // Right answers end rounds all along: many fresh scenes of the activity.
    size_t rounds = 0;
    for (const std::string& l : only(o.trace, {"scene"})) rounds += l.find("View1_SelectAlphabets") != std::string::npos;
    EXPECT_GT(rounds, 10u);
}


// Every activity's script reaches its activity from the home screen through real taps, plays a
// round to its right answer and sees the next round come, with every picture and sound found.
TEST_F(EndToEnd, EveryActivityScriptPlaysARoundThrough) {
    const std::pair<const char*, const char*> cases[] = {
        {"activity-select-alphabets.txt", "View1_SelectAlphabets"},
        {"activity-missing-word.txt", "View2_MissingWord"},
        {"activity-select-objects.txt", "View3_SelectObjects"},
        {"activity-select-number.txt", "View4_SelectNumber"},
        {"activity-missing-number.txt", "View5_MissingNumber"},
        {"activity-count-objects.txt", "View6_SelectNumber"},
        {"activity-select-colour.txt", "View7_SelectTheColor"},
        {"activity-missing-symbol.txt", "View8_MissingAlphabetsSymbol"},
        {"activity-sum-addition.txt", "View9_Addition"},
        {"activity-sum-subtraction.txt", "View10_Subtraction"},
        {"activity-jigsaw-find-object.txt", "View11_JigsawFindObject"},
        {"activity-find-start-letter.txt", "View12_FindStartLetter"},
        {"activity-body-match.txt", "View13_MatchBodyPart"},
        {"activity-body-name.txt", "View14_SelectBodyName"},
    };
    for (const auto& [file, scene] : cases) {
        const Outcome o = run(script(file));
        ASSERT_EQ(o.exitCode, 0) << file << ": " << o.err;
        size_t rounds = 0;
        for (const std::string& l : only(o.trace, {"scene"}))
            rounds += l.find(std::string("\"name\":\"") + scene + "\"") != std::string::npos;
        EXPECT_GE(rounds, 2u) << file << " did not reach a second round of " << scene;
        EXPECT_TRUE(only(o.trace, {"missing"}).empty()) << file << ": " << only(o.trace, {"missing"}).front();
    }
}

// The autoplay walks every screen and every activity: not one asset the game asks for is missing.
TEST_F(EndToEnd, TheAutoplayFindsEveryAssetAndPlaysEveryActivity) {
    const fs::path trace = dir / "autoplay.jsonl", out = dir / "out.txt";
    const std::string cmd = "cd '" + dir.string() + "' && '" + ZUVA_EXE + "' --autoplay --seed 3 --trace '" +
                            trace.string() + "' > '" + out.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    const std::string said = readFile(out);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
    EXPECT_NE(said.find("played activities 1 2 3 4 5 6 7 8 9 10 11 12 13 14"), std::string::npos) << said;
    // In every activity a wrong move first, then the right ones, until at least one round is done.
    for (int k = 1; k <= 14; ++k) {
        const std::string line = "autoplay: activity " + std::to_string(k) + " ";
        const size_t at = said.find(line);
        ASSERT_NE(at, std::string::npos) << said;
        int wrong = 0, right = 0, rounds = 0;
        const std::string rest = said.substr(said.find(':', at + line.size()) + 1);
        ASSERT_EQ(std::sscanf(rest.c_str(), " %d wrong and %d right moves, %d rounds", &wrong, &right, &rounds), 3)
            << rest;
        EXPECT_GE(wrong, 1) << line;
        EXPECT_GE(right, 1) << line;
        EXPECT_GE(rounds, 1) << line;
    }
    const auto missing = only(linesOf(readFile(trace)), {"missing"});
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing, first: " << missing.front();
}

// Every scene's pictures come from a few atlas pages and its text from the glyph atlas, so a
// frame is a handful of GL draws: the renderer counts the runs of quads that share a texture and
// blend mode (SDL merges each into one draw) in the frame of each picture the autoplay takes.
TEST_F(EndToEnd, EveryScenesFrameIsAHandfulOfBatches) {
    const fs::path log = dir / "frames.log", out = dir / "out.txt";
    const std::string cmd = "cd '" + dir.string() + "' && ZUVA_FRAME_LOG='" + log.string() + "' '" + ZUVA_EXE +
                            "' --autoplay 3 --seed 1 --screenshots shots > '" + out.string() + "' 2>&1";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(out);
    constexpr long kBudget = 10;
    std::set<std::string> scenes;
    for (const std::string& line : linesOf(readFile(log))) {
        char file[512], scene[128];
        long calls = 0, batches = 0;
        if (std::sscanf(line.c_str(), "picture %511s %127s %ld %ld", file, scene, &calls, &batches) != 4) continue;
        scenes.insert(scene);
        EXPECT_GT(calls, batches) << scene << ": nothing merged";
        EXPECT_LE(batches, kBudget) << scene << " in " << file;
    }
    EXPECT_EQ(scenes.size(), 17u) << "the three screens and the fourteen activities";
}

}  // namespace
