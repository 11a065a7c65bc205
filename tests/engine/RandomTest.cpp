#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "eng/Random.h"

using namespace eng;

TEST(Random, MinimalStandardGeneratorMatchesItsPublishedCheckValue) {
    MinStdRand g(1);
    uint32_t v = 0;
    for (int i = 0; i < 10000; ++i) v = g.next();
    EXPECT_EQ(v, 1043618065u);
    EXPECT_EQ(MinStdRand(0).next(), 16807u);  // a zero seed would stick at zero
}

TEST(Random, ShuffleIsAUniformPermutation) {
    Random r(7);
    std::map<std::vector<int>, int> seen;
    for (int i = 0; i < 6000; ++i) {
        std::vector<int> v{0, 1, 2};
        r.shuffle(v);
        ++seen[v];
    }
    ASSERT_EQ(seen.size(), 6u);
    for (const auto& [perm, n] : seen) EXPECT_NEAR(n, 1000, 150);
}

TEST(Random, ASeedMakesEveryStreamReproducible) {
    Random a(42), b(42), c(43);
    std::vector<int> va(10), vb(10);
    for (int i = 0; i < 10; ++i) va[static_cast<size_t>(i)] = vb[static_cast<size_t>(i)] = i;
    a.shuffle(va);
    b.shuffle(vb);
    EXPECT_EQ(va, vb);
    EXPECT_EQ(a.draw32(), b.draw32());
    EXPECT_EQ(a.mersenne()(), b.mersenne()());
    EXPECT_NE(a.draw32(), c.draw32());
    const uint32_t s = a.shuffleSeed();
    EXPECT_GE(s, 1u);
    EXPECT_LT(s, MinStdRand::kModulus);
}

// The seeded rounds of the desktop must stay what they were when the game drew through the
// desktop library's distribution, and ranges of any width stay inside their bounds.
TEST(Random, RangeDrawsKeepTheirBoundsAndTheDesktopLibrarysRounds) {
    struct Case {
        int lo, hi;
    };
    for (const Case c : {Case{0, 25}, Case{3, 3}, Case{-5, 5}, Case{0, 1}, Case{0, 1000000007}}) {
        eng::Random ours(7), theirs(7);
        for (int i = 0; i < 2000; ++i) {
            const int v = ours.mersenneInt(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
#if defined(__GLIBCXX__)
            ASSERT_EQ(v, std::uniform_int_distribution<int>(c.lo, c.hi)(theirs.mersenne())) << c.lo << ".." << c.hi;
#endif
        }
    }
}
