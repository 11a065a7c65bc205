// What activities 6, 9 and 10 share: the number keypad tagged with its numbers, judged only
// while the background rests, never switching input off.

#include <functional>
#include <optional>

#include "activities/View10_Subtraction.h"
#include "activities/View6_SelectNumber.h"
#include "activities/View9_Addition.h"
#include "eng/ParticleSystem.h"
#include "frame/ActivityFrame.h"
#include "frame/Feedback.h"
#include "frame/quiz/KeyTyping.h"
#include "frame/RoundFixture.h"
#include "activities/RewardProbe.h"

namespace test {
namespace {

class NumberKeypadTest;

struct KeypadActivity {
    const char* name;
    SceneFactory scene;
    std::function<int(NumberKeypadTest&)> answer;  // read from the round as a player would
    double nextRoundAfter;  // seconds after the right tap
    bool praises;
    eng::Vec2 burst;        // where the completion particles go, the computer in place
    double keypadOpaqueAt;  // the last key, in the first round of a run
};

void PrintTo(const KeypadActivity& a, std::ostream* os) { *os << a.name; }

class NumberKeypadTest : public RoundTest, public ::testing::WithParamInterface<KeypadActivity> {
public:
    int pictures() {
        int n = 0;
        for (const auto& c : round().getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(c.get()); s && s->getFileName().starts_with("V1_Object_")) ++n;
        return n;
    }
    int questionTag() { return must(label("?")).getTag(); }

protected:
    void start() {
        h.loader->width = 76;  // the keypad's keys as baked
        h.loader->height = 52;
        h.show(GetParam().scene());
    }
    int answer() { return GetParam().answer(*this); }
    eng::Sprite& key(int number) { return must(spriteNamed(numbered("V4_Button_%d.png", number - 1))); }
    void tapNumber(int number) { tapLayer(key(number).getPosition()); }
    int praises() const { return test::praisesHeard(*h.audio); }
    std::optional<eng::Vec2> burst() {
        const auto at = test::completionBursts(round());
        if (at.empty()) return std::nullopt;
        return at.front();
    }

    // The right number: its voice and the burst at once, the keypad resting (silent) until
    // the next round, input on throughout.
    void expectRightTap() {
        const int n = answer();
        const double t0 = h.engine.gameTime();
        tapNumber(n);
        EXPECT_EQ(h.audio->effectFiles(), (std::vector<std::string>{"tap button.mp3", numbered("Numeric_Vocal_%d.mp3", n)}));
        EXPECT_TRUE(inputOn());
        h.advanceTo(t0 + 0.3);
        tapNumber(n);
        tapNumber(n == 1 ? 2 : 1);
        EXPECT_EQ(count("tap button.mp3"), 1);
        h.advanceTo(t0 + 0.52);
        EXPECT_EQ(praises(), GetParam().praises ? 1 : 0);
        h.advanceTo(t0 + GetParam().nextRoundAfter - 0.02);
        tapNumber(n);
        EXPECT_EQ(count("tap button.mp3"), 1);
        EXPECT_EQ(rounds(GetParam().name), 1);
        EXPECT_TRUE(inputOn());
        h.advanceTo(t0 + GetParam().nextRoundAfter + 0.02);
        EXPECT_EQ(rounds(GetParam().name), 2);
    }

    void startLaterRound() {
        IsComputerCome = true;
        start();
    }
};

const KeypadActivity kActivities[] = {
    {"View6_SelectNumber", &View6_SelectNumber::scene, [](NumberKeypadTest& t) { return t.pictures(); }, 2.0, true,
     {512, 562}, 2.0 + 0.2},
    {"View9_Addition", &View9_Addition::scene, [](NumberKeypadTest& t) { return t.questionTag(); }, 0.8, false,
     {510, 587}, 2.0 + 2.0 + 0.2},
    {"View10_Subtraction", &View10_Subtraction::scene, [](NumberKeypadTest& t) { return t.questionTag(); }, 0.8, false,
     {510, 587}, 2.0 + 2.0 + 0.2},
};

TEST_P(NumberKeypadTest, ARightNumberRewardsAndMovesOnWhileTheKeypadRests) {
    start();
    h.advanceTo(6);
    expectRightTap();
}

TEST_P(NumberKeypadTest, TheBurstComesAtItsPlace) {
    startLaterRound();
    h.advanceTo(3);
    tapNumber(answer());
    ASSERT_TRUE(burst().has_value());
    EXPECT_EQ(*burst(), GetParam().burst);
}

TEST_P(NumberKeypadTest, ARightNumberOnTheStillTransparentKeypadIsJudgedRight) {
    start();
    h.advanceTo(0.5);
    ASSERT_EQ(key(answer()).getOpacity(), 0);
    expectRightTap();
}

TEST_P(NumberKeypadTest, ThePanelStaysUsableWhileTheRoundRests) {
    startLaterRound();
    h.advanceTo(3);
    tapNumber(answer());
    h.advance(0.2);
    tapLayer({-72, 695});  // the level button
    EXPECT_EQ(count("other button.mp3"), 1);
    EXPECT_EQ(h.scenes.back(), "LoadingScreen");
}

// Typed digits: a 1 or a 2 waits up to a second for a second digit that makes 10 to 20; a
// digit that makes no number with it stands alone.
TEST_P(NumberKeypadTest, ALoneOneWaitsASecondForASecondDigit) {
    startLaterRound();
    h.advanceTo(3);
    h.key(eng::KeyCode::Num1);
    h.advance(KeyTyping::kSecondDigit - 0.1);
    EXPECT_EQ(count("tap button.mp3"), 0);
    h.advance(0.15);
    EXPECT_EQ(count("tap button.mp3"), 1);
    EXPECT_NE(key(1).getScale(), 1);  // its press bounce
}

TEST_P(NumberKeypadTest, TwoDigitsWithinASecondTapTheirNumber) {
    startLaterRound();
    h.advanceTo(3);
    h.key(eng::KeyCode::Num1);
    h.advance(0.5);
    h.key(eng::KeyCode::Num6);
    h.frame();  // the tap, a touch posted with the key, is heard in the next frame
    EXPECT_EQ(count("tap button.mp3"), 1);
    h.advance(0.05);
    EXPECT_NE(key(16).getScale(), 1);  // its press bounce
    EXPECT_FLOAT_EQ(key(1).getScale(), 1);
    EXPECT_FLOAT_EQ(key(6).getScale(), 1);
}

// A typed digit is judged when it is pressed, as a finger's tap then would be: a 1 pressed
// while the keypad rests after a wrong sum is dropped, not tapped once the rest is over, and
// it does not wait to join the next digit.
TEST_P(NumberKeypadTest, ADigitPressedWhileTheKeypadRestsIsDropped) {
    if (GetParam().scene == &View6_SelectNumber::scene) GTEST_SKIP() << "a wrong count does not rest the keypad";
    startLaterRound();
    h.advanceTo(3);
    tapNumber(answer() == 5 ? 6 : 5);  // the keypad rests 1.3 s
    ASSERT_EQ(count("FailSound.mp3"), 1);
    h.advance(0.5);
    h.key(eng::KeyCode::Num1);
    h.advance(2);
    EXPECT_EQ(count("tap button.mp3"), 1);
    EXPECT_EQ(count("FailSound.mp3"), 1);
    h.key(eng::KeyCode::Num7);  // stands alone: no 17
    h.advance(0.05);
    EXPECT_NE(key(7).getScale(), 1);
    EXPECT_FLOAT_EQ(key(17).getScale(), 1);
}

// Two digits that make no number are two keys: two taps, never two in one frame.
TEST_P(NumberKeypadTest, TwoDigitsThatMakeNoNumberTapInTwoFrames) {
    startLaterRound();
    h.advanceTo(3);
    h.key(eng::KeyCode::Num2);
    h.advance(0.3);
    h.key(eng::KeyCode::Num5);
    h.advance(0.1);
    std::vector<double> taps;
    for (const auto& e : h.audio->effects)
        if (e.file == "tap button.mp3") taps.push_back(e.at);
    ASSERT_FALSE(taps.empty());
    for (size_t i = 1; i < taps.size(); ++i) EXPECT_GT(taps[i], taps[i - 1]);
    // Counting: a wrong count leaves the keypad open, so both are judged.
    if (GetParam().scene == &View6_SelectNumber::scene && answer() != 2) {
        EXPECT_EQ(taps.size(), 2u);
    }
}

TEST_P(NumberKeypadTest, TapsBetweenKeysDoNothing) {
    start();
    h.advanceTo(6);
    const eng::Vec2 one = key(1).getPosition();
    const eng::Vec2 two = key(2).getPosition();
    const eng::Vec2 seven = key(7).getPosition();
    for (eng::Vec2 gap : {(one + two) / 2, eng::Vec2{one.x, (one.y + seven.y) / 2}, eng::Vec2{120, 120}}) {
        tapLayer(gap);
        EXPECT_TRUE(h.audio->effects.empty()) << gap.x << "," << gap.y;
    }
    for (int n = 1; n <= 20; ++n) EXPECT_FLOAT_EQ(key(n).getScale(), 1);
}

TEST_P(NumberKeypadTest, KeysCarryTheirNumbersAndFadeInAfterTheFirstEntrance) {
    start();
    for (int n = 1; n <= 20; ++n) {
        EXPECT_EQ(key(n).getTag(), n);
        EXPECT_EQ(key(n).getOpacity(), 0);
    }
    h.advanceTo(GetParam().keypadOpaqueAt - 0.05);
    EXPECT_LT(key(20).getOpacity(), 255);
    h.advanceTo(GetParam().keypadOpaqueAt + 0.02);
    for (int n = 1; n <= 20; ++n) EXPECT_EQ(key(n).getOpacity(), 255) << n;

    nextRound(GetParam().scene);
    for (int n = 1; n <= 20; ++n) EXPECT_EQ(key(n).getOpacity(), 255) << n;
}

INSTANTIATE_TEST_SUITE_P(Keypads, NumberKeypadTest, ::testing::ValuesIn(kActivities),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace test
