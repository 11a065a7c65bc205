// The frame's contracts speak up in the Debug and sanitizer builds.

#include <gtest/gtest.h>

#include <vector>

#include "Harness.h"
#include "eng/Layer.h"
#include "frame/Feedback.h"
#include "frame/quiz/Keyboard.h"

namespace test {
namespace {

#if defined(ZUVA_ASSERTIONS)

// The harness and the keyboard are built inside the death statement, so they live in the process
// that is meant to die. The message is matched as a regular expression, hence the escaped
// brackets.
TEST(FrameContractDeathTest, AKeyOutsideTheKeyboard) {
    // These lie just below and just past the 26 letters, whose keys run from 0 to 25.
    for (const int key : {-1, 26}) {
        EXPECT_DEATH(
            {
                Harness h;
                auto layer = eng::Layer::create();
                const Keyboard keys = Keyboard::letters(*layer, false);
                keys.key(key);
            },
            "contract broken: Keyboard::key\\(k\\) with k outside the keyboard")
            << key;
    }
}

// The moves a round asks for name a key or choice it has; any other is the activity's own fault.
TEST(FrameContractDeathTest, AnAnswerOutsideTheChoices) {
    for (const int key : {-1, 26}) {
        EXPECT_DEATH(
            {
                Harness h;
                auto layer = eng::Layer::create();
                const Keyboard keys = Keyboard::letters(*layer, false);
                (void)keys.answer(key);
            },
            "contract broken: Keyboard::answer\\(key\\) with a key outside the keyboard")
            << key;
    }
    // Three choices have the indices 0 to 2, so 3 is the first one outside.
    EXPECT_DEATH(
        {
            Harness h;
            auto layer = eng::Layer::create();
            const std::vector<const eng::Node*> three(3, layer.get());
            (void)tapOneOf(three, 3);
        },
        "contract broken: tapOneOf: the right choice is not among the choices");
}

TEST(FrameContractDeathTest, TheNextRoundWithoutAFactory) {
    EXPECT_DEATH(
        {
            Harness h;
            nextRound(nullptr);
        },
        "contract broken: nextRound without the activity's scene factory");
}

#else

// With the checks compiled out nothing would die and the death tests would fail, so the suite
// reports one skipped test instead.
TEST(FrameContractDeathTest, ChecksAreCompiledOutOfThisBuild) { GTEST_SKIP() << "assertions are on in Debug and sanitizer builds"; }

#endif

}  // namespace
}  // namespace test
