// The monkey through the real program: a seed replays the same run byte for byte. (The long
// runs, whose checks must hold, are tests of their own: see this folder's CMakeLists.txt.)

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

class Monkey : public ScratchFolder {
protected:
    Monkey() : ScratchFolder("zuva-monkey") {}

    struct Outcome {
        int exitCode = -1;
        std::string out, err, trace;
    };
    // `env` (VAR=value ...) comes after the scratch home's variables, so it wins over them.
    Outcome run(long long events, int seed, const std::string& tag, const std::string& env = "") {
        const fs::path out = dir / (tag + ".out"), err = dir / (tag + ".err"), trace = dir / (tag + ".jsonl");
        const std::string cmd = "cd '" + dir.string() + "' && " + homeEnv() + env + "'" + ZUVA_EXE +
                                "' --headless --monkey " + std::to_string(events) + " --seed " + std::to_string(seed) +
                                " --trace '" + trace.string() + "' > '" + out.string() + "' 2> '" + err.string() + "'";
        const int status = std::system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out), readFile(err), readFile(trace)};
    }
};

TEST_F(Monkey, TheSameSeedReplaysTheRunByteForByte) {
    // Past the first probe, so the walk to an activity is part of the replay.
    const Outcome a = run(1700, 9, "a"), b = run(1700, 9, "b"), c = run(1700, 10, "c");
    ASSERT_EQ(a.exitCode, 0) << a.out << a.err.substr(0, 2000);
    EXPECT_GT(a.trace.size(), 10000u);
    EXPECT_EQ(a.trace, b.trace);
    // Everything but the memory figure, which is the process's own.
    auto figures = [](const std::string& out) { return out.substr(0, out.find("monkey: peak memory")); };
    EXPECT_EQ(figures(a.out), figures(b.out));
    EXPECT_NE(figures(a.out).find("longest input off"), std::string::npos) << a.out;
    EXPECT_NE(a.trace, c.trace);
}

// It presses the share button, yet writes nothing into the home it is given: the home screen's
// picture and the share's copies stay in the run's own scratch folder. A data folder that cannot
// be made shows it, since the picture is still taken.
TEST_F(Monkey, KeepsWhatItWritesInItsScratchFolder) {
    std::ofstream(dir / "blocked") << "a file, so that no folder can be made below it\n";
    const Outcome o = run(1700, 9, "scratch", "XDG_DATA_HOME='" + (dir / "blocked" / "data").string() + "' ");
    ASSERT_EQ(o.exitCode, 0) << o.out << o.err.substr(0, 2000);
    EXPECT_NE(o.trace.find(R"("ev":"capture","file":"HomeScreen.png")"), std::string::npos);
    EXPECT_NE(o.trace.find(R"("method":"callShare")"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "Zuva"));
    EXPECT_FALSE(fs::exists(dir / "Pictures"));
}

}  // namespace
