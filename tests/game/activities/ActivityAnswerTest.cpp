// Every activity tells its own answer: the wrong moves it names leave the round where it is, and
// its right moves finish the round, which a new round of the same activity replaces.

#include "app/Activities.h"
#include "frame/ActivityAnswer.h"
#include "frame/RoundFixture.h"

namespace test {
namespace {

class ActivityAnswerTest : public RoundTest, public ::testing::WithParamInterface<int> {
protected:
    const ActivityAnswer& answering() { return must(dynamic_cast<const ActivityAnswer*>(&round())); }
    void make(const AnswerMove& m) { makeMove(h, m); }
};

TEST_P(ActivityAnswerTest, WrongMovesLeaveTheRoundAndRightMovesFinishIt) {
    h.loader->width = 56;  // about a key as baked, so neighbouring keys never overlap
    h.loader->height = 50;
    h.engine.director().runWithScene(createActivityScene(GetParam()));
    const std::string activity = h.sceneName();
    h.advance(5);  // the computer's entrance and the reveal

    const RoundAnswer first = answering().answer();
    ASSERT_TRUE(first.right.has_value()) << activity;
    ASSERT_FALSE(first.wrong.empty()) << activity;
    const size_t scenes = h.scenes.size();
    make(first.wrong.front());
    h.advance(2.5);
    EXPECT_EQ(h.scenes.size(), scenes) << activity << ": a wrong move finished the round";

    // Some rounds take more than one right move: two letters, three lines.
    for (int move = 0; move < 4 && h.scenes.size() == scenes; ++move) {
        const RoundAnswer now = answering().answer();
        ASSERT_TRUE(now.right.has_value()) << activity << " has nothing to answer after " << move << " right moves";
        make(*now.right);
        h.advance(3);
    }
    ASSERT_GT(h.scenes.size(), scenes) << activity << ": its right moves did not finish the round";
    EXPECT_EQ(h.scenes.back(), activity);
}

INSTANTIATE_TEST_SUITE_P(EveryActivity, ActivityAnswerTest, ::testing::Range(1, 15),
                         [](const auto& level) { return "Level" + std::to_string(level.param); });

}  // namespace
}  // namespace test
