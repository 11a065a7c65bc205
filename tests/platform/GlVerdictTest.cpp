// The display's GL verdict kept between launches: a wrong read here puts a child's game on the
// wrong renderer (a GPU left unused, or Mesa's software GL filling every pixel).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "plat/sdl/GlVerdict.h"

namespace {

TEST(GlVerdict, EachDisplayKeepsItsOwnAnswerAndAnythingElseReadsAsNone) {
    const std::string dir = ::testing::TempDir() + "gl-verdict-" + std::to_string(::getpid());
    const std::string file = dir + "/cache/renderer";
    EXPECT_FALSE(plat::keptGlVerdict(file, "DISPLAY=:0;")) << "no file yet";
    plat::keepGlVerdict(file, "DISPLAY=:0;", true);  // makes its folder
    plat::keepGlVerdict(file, "DISPLAY=:1;", false);
    plat::keepGlVerdict(file, "DISPLAY=:0;", false);  // asked again: the new answer replaces it
    EXPECT_EQ(plat::keptGlVerdict(file, "DISPLAY=:0;"), false);
    EXPECT_EQ(plat::keptGlVerdict(file, "DISPLAY=:1;"), false);
    plat::keepGlVerdict(file, "DISPLAY=:1;", true);
    EXPECT_EQ(plat::keptGlVerdict(file, "DISPLAY=:1;"), true);
    // A key that starts another's, a broken line, an answer of another kind: none.
    EXPECT_FALSE(plat::keptGlVerdict(file, "DISPLAY=:"));
    std::ofstream(file, std::ios::app) << "DISPLAY=:2;\tmaybe\nnot a line at all\n";
    EXPECT_FALSE(plat::keptGlVerdict(file, "DISPLAY=:2;"));
    EXPECT_EQ(plat::keptGlVerdict(file, "DISPLAY=:0;"), false);
    std::filesystem::remove_all(dir);
}

}  // namespace
