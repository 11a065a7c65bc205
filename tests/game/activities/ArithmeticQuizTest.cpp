// Activities 9 and 10: one sum per round, answered on the keypad.

#include <map>

#include "activities/View10_Subtraction.h"
#include "activities/View9_Addition.h"
#include "frame/ActivityFrame.h"
#include "frame/Feedback.h"
#include "frame/RoundFixture.h"

namespace test {
namespace {

// One row of the suite, so both activities run through the same tests. apply recomputes the answer
// from the operands on screen, while asked pins a sample of exact questions.
struct Sums {
    const char* name;
    SceneFactory scene;
    const char* sign;
    std::map<int, std::pair<int, int>> asked;  // answer: the operands that ask it
    int (*apply)(int, int);
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failures instead of
// the raw bytes of the struct.
void PrintTo(const Sums& s, std::ostream* os) { *os << s.name; }

const Sums kSums[] = {
    {"View9_Addition", &View9_Addition::scene, "+",
     {{3, {0, 3}}, {4, {4, 0}}, {5, {2, 3}}, {6, {5, 1}}, {19, {16, 3}}, {20, {12, 8}}},
     [](int a, int b) { return a + b; }},
    {"View10_Subtraction", &View10_Subtraction::scene, "-",
     {{3, {13, 10}}, {4, {15, 11}}, {20, {47, 27}}},
     [](int a, int b) { return a - b; }},
};

class ArithmeticQuizTest : public RoundTest, public ::testing::WithParamInterface<Sums> {
protected:
    void start() {
        // The same 76 by 52 that the keyboard tests list for the V4_Button keys, set before the
        // scene is built.
        h.loader->width = 76;
        h.loader->height = 52;
        h.show(GetParam().scene());
    }
    // Labels are told apart only by exact position. A miss throws, which fails the test instead of
    // handing back a null.
    eng::Label& labelAt(eng::Vec2 at) {
        for (const auto& c : round().getChildren())
            if (auto* l = dynamic_cast<eng::Label*>(c.get()); l && l->getPosition() == at) return *l;
        throw std::runtime_error("no label there");
    }
    eng::Label& question() { return labelAt({515, 473}); }
    int operand(int i) { return std::stoi(labelAt(i == 0 ? eng::Vec2{406, 612} : eng::Vec2{626, 612}).getString()); }
    // Key files count from zero, so the number 20 is tapped on V4_Button_19.png.
    void tapNumber(int number) {
        tapLayer(must(spriteNamed(numbered("V4_Button_%d.png", number - 1))).getPosition());
    }
    // The pointers belong to the round's children, so fetch them again after a new round is shown.
    std::vector<eng::Label*> labels() {
        return {&labelAt({516, 608}), &labelAt({516, 536}), &labelAt({406, 612}), &labelAt({626, 612}), &question()};
    }
};

TEST_P(ArithmeticQuizTest, EveryAnswerFromThreeToTwentyIsAskedByItsOneQuestion) {
    std::map<int, std::pair<int, int>> asked;
    // If the 18 answers are drawn evenly, the chance that 300 rounds miss one is below one in a
    // million.
    for (int r = 0; r < 300; ++r) {
        h.show(GetParam().scene());
        const int answer = question().getTag();
        EXPECT_EQ(question().getString(), "?");
        EXPECT_EQ(labelAt({516, 608}).getString(), GetParam().sign);
        EXPECT_EQ(GetParam().apply(operand(0), operand(1)), answer);
        EXPECT_GE(operand(1), 0);
        // A repeated answer overwrites its pair, so the table is compared with the last one drawn.
        asked[answer] = {operand(0), operand(1)};
    }
    // 18 distinct whole numbers with 3 lowest and 20 highest leave no gap between them.
    ASSERT_EQ(asked.size(), 18u);
    EXPECT_EQ(asked.begin()->first, 3);
    EXPECT_EQ(asked.rbegin()->first, 20);
    for (const auto& [answer, operands] : GetParam().asked) EXPECT_EQ(asked[answer], operands) << answer;
}

TEST_P(ArithmeticQuizTest, TheQuestionFadesInFromOneToOneAndAHalfSecondsAfterThePlayAreaOpens) {
    start();
    for (eng::Label* l : labels()) {
        EXPECT_EQ(l->getOpacity(), 0);
        EXPECT_TRUE(l->hasShadow());
        EXPECT_EQ(l->getShadowOffset(), (eng::Size{3, -4}));
        EXPECT_EQ(l->getShadowBlur(), 1);
    }
    EXPECT_EQ(labelAt({516, 608}).getFontSize(), 130);
    EXPECT_EQ(labelAt({516, 536}).getFontSize(), 100);
    EXPECT_EQ(labelAt({406, 612}).getFontSize(), 55);
    EXPECT_EQ(question().getFontSize(), 60);
    h.advanceTo(2.0);
    for (eng::Label* l : labels()) EXPECT_LT(l->getOpacity(), 20);
    // The extra 0.02 s is just over one frame at 60 per second, so the fade's last step has run.
    h.advanceTo(2.52);
    for (eng::Label* l : labels()) EXPECT_EQ(l->getOpacity(), 255);
}

TEST_P(ArithmeticQuizTest, ARightAnswerReplacesTheQuestionMarkAndNoPraiseIsSpoken) {
    IsComputerCome = true;
    start();
    h.advanceTo(3);
    const int answer = question().getTag();
    tapNumber(answer);
    const double t0 = h.engine.gameTime();
    EXPECT_EQ(question().getString(), std::to_string(answer));
    EXPECT_LT(question().getScale(), 0.1);
    h.advanceTo(t0 + 0.52);
    EXPECT_FLOAT_EQ(question().getScale(), 1);
    h.advance(2);
    // The whole list is compared, so any praise in the 2.5 s since the tap would fail here.
    EXPECT_EQ(h.audio->effectFiles(),
              (std::vector<std::string>{"tap button.mp3", numbered("Numeric_Vocal_%d.mp3", answer)}));
}

TEST_P(ArithmeticQuizTest, AWrongAnswerSoundsTwiceAndRestsTheKeypadForOnePointThreeSeconds) {
    IsComputerCome = true;
    start();
    h.advanceTo(3);
    const int answer = question().getTag();
    // There is no key above 20, so that answer takes 1, which is never right because answers start
    // at 3; an answer of 7 takes 8.
    const int wrong = answer == 20 ? 1 : answer + 1;
    tapNumber(wrong);
    const double t0 = h.engine.gameTime();
    ASSERT_EQ(h.audio->effects.size(), 3u);
    EXPECT_EQ(h.audio->effects[1].file, "FailSound.mp3");
    EXPECT_EQ(h.audio->effects[2].file, "It'sWrong.mp3");
    EXPECT_EQ(h.audio->effects[1].at, h.audio->effects[2].at);
    EXPECT_EQ(question().getString(), "?");
    // The rest is not an input lock: input stays on while the keypad ignores taps.
    EXPECT_TRUE(inputOn());
    h.advanceTo(t0 + 1.28);
    tapNumber(answer);
    // Still three sounds: even the right key is ignored at 1.28 s, and the same tap counts at 1.32
    // s.
    EXPECT_EQ(h.audio->effects.size(), 3u);
    h.advanceTo(t0 + 1.32);
    tapNumber(answer);
    EXPECT_EQ(count(numbered("Numeric_Vocal_%d.mp3", answer)), 1);
}

INSTANTIATE_TEST_SUITE_P(Sums, ArithmeticQuizTest, ::testing::ValuesIn(kSums),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace test
