// What activities 1, 4 and 12 share: a key tapped right, wrong, between keys, or before the reveal.

#include <functional>

#include "app/WordLists.h"
#include "eng/ParticleSystem.h"
#include "frame/ActivityFrame.h"
#include "frame/Feedback.h"
#include "frame/quiz/KeyTyping.h"
#include "frame/RoundFixture.h"
#include "activities/RewardProbe.h"
#include "activities/View12_FindStartLetter.h"
#include "activities/View1_SelectAlphabets.h"
#include "activities/View4_SelectNumber.h"

namespace test {
namespace {

struct KeyActivity {
    const char* name;
    SceneFactory scene;
    const char* keyFile;
    int keys;
    int keyWidth, keyHeight;   // as baked
    int keyBelowFirst;         // the first key of the second row
    const char* pictureFile;   // numbered by the round's pick
    std::function<std::string(int pick)> voice;
    std::function<std::string(int pick)> flashed;  // the text of the label that flashes
};

void PrintTo(const KeyActivity& a, std::ostream* os) { *os << a.name; }

const KeyActivity kActivities[] = {
    {"View1_SelectAlphabets", &View1_SelectAlphabets::scene, "V1_Button_%d.png", 26, 56, 50, 8, "V1_Object_",
     [](int k) { return numbered("V1_Vocal_%d.mp3", k); }, [](int k) { return ObjnameV1[size_t(k)]; }},
    {"View4_SelectNumber", &View4_SelectNumber::scene, "V4_Button_%d.png", 20, 76, 52, 6, "V4_Numbers_",
     [](int n) { return numbered("Numeric_Vocal_%d.mp3", n + 1); }, [](int n) { return ObjnameV4[size_t(n)]; }},
    {"View12_FindStartLetter", &View12_FindStartLetter::scene, "V1_Button_%d.png", 26, 56, 50, 8, "V1_Object_",
     [](int k) { return numbered("V1_Vocal_%d.mp3", k); }, [](int) { return std::string("?"); }},
};

class KeyActivityTest : public RoundTest, public ::testing::WithParamInterface<KeyActivity> {
protected:
    void start() {
        h.loader->width = GetParam().keyWidth;
        h.loader->height = GetParam().keyHeight;
        h.show(GetParam().scene());
    }
    eng::Sprite& picture() { return must(sprite(GetParam().pictureFile)); }
    int pick() { return numberIn(picture().getFileName()); }
    eng::Sprite& key(int k) { return must(spriteNamed(numbered(GetParam().keyFile, k))); }
    void tapKey(int k) { tapLayer(key(k).getPosition()); }
    int praises() const { return test::praisesHeard(*h.audio); }
    bool burst() { return !test::completionBursts(round()).empty(); }
    // Key k typed on the desktop's keyboard: its letter, or its number's digits (a lone 1 or 2
    // taps once the second for a second digit has passed). The tap it makes is heard in the
    // frame after the key, as a touch posted then.
    void type(int k) {
        using eng::KeyCode;
        if (GetParam().keys == 26) {
            h.key(static_cast<KeyCode>(static_cast<int>(KeyCode::A) + k));
        } else {
            for (char c : std::to_string(k + 1)) h.key(static_cast<KeyCode>(static_cast<int>(KeyCode::Num0) + (c - '0')));
            if (k + 1 <= 2) h.advance(KeyTyping::kSecondDigit);
        }
        h.frame();
    }

    // A right key: its voice, particles, praise 0.5 s later, the next round 1.3 s after the tap,
    // and nothing, the panel included, heard in between.
    void expectRightTap() {
        const int k = pick();
        const double t0 = h.engine.gameTime();
        tapKey(k);
        EXPECT_EQ(count("tap button.mp3"), 1);
        EXPECT_EQ(count(GetParam().voice(k)), 1);
        EXPECT_TRUE(burst());
        EXPECT_FALSE(inputOn());
        h.advanceTo(t0 + 0.45);
        EXPECT_EQ(praises(), 0);
        tapLayer({-72, 695});  // the level button
        EXPECT_EQ(count("other button.mp3"), 0);
        h.advanceTo(t0 + 0.52);
        EXPECT_EQ(praises(), 1);
        h.advanceTo(t0 + 1.28);
        EXPECT_EQ(rounds(GetParam().name), 1);
        EXPECT_FALSE(inputOn());
        h.advanceTo(t0 + 1.32);
        EXPECT_EQ(rounds(GetParam().name), 2);
        EXPECT_TRUE(inputOn());
        EXPECT_EQ(h.audio->effects.size(), 3u);  // tap, voice, praise
    }
};

// The desktop's keyboard types through the touch handling: the right key typed is the right
// tap, tap sound and all, and while the round holds input off nothing typed is heard.
TEST_P(KeyActivityTest, TypingTheRightKeyIsTheRightTap) {
    start();
    h.advanceTo(6);
    const int k = pick();
    type(k);
    EXPECT_EQ(count("tap button.mp3"), 1);
    EXPECT_EQ(count(GetParam().voice(k)), 1);
    EXPECT_TRUE(burst());
    ASSERT_FALSE(inputOn());
    h.key(GetParam().keys == 26 ? eng::KeyCode::A : eng::KeyCode::Num5);
    h.advance(0.1);
    EXPECT_EQ(count("tap button.mp3"), 1);
}

TEST_P(KeyActivityTest, ARightKeyRewardsAndMovesOn) {
    start();
    h.advanceTo(6);  // revealed, keys opaque
    expectRightTap();
}

TEST_P(KeyActivityTest, ARightKeyBeforeTheRevealIsJudgedLikeAnyOther) {
    start();
    h.advanceTo(0.5);
    expectRightTap();
}

// The round a right answer brings comes through the director's fade; a child who answers it
// 0.6 s in, while it still fades in, is heard and judged like at any other time.
TEST_P(KeyActivityTest, ARightKeyEarlyInTheRoundARightKeyBroughtIsJudged) {
    start();
    h.advanceTo(6);
    tapKey(pick());
    while (rounds(GetParam().name) < 2 && h.engine.gameTime() < 10) h.frame();
    ASSERT_EQ(rounds(GetParam().name), 2);
    const double born = h.engine.gameTime();
    h.advanceTo(born + 0.6);
    ASSERT_TRUE(h.engine.director().isInTransition());
    const int k = pick();
    const int voicedBefore = count(GetParam().voice(k));  // the first round may have asked the same
    tapKey(k);
    EXPECT_EQ(count("tap button.mp3"), 2);
    EXPECT_EQ(count(GetParam().voice(k)), voicedBefore + 1);
    EXPECT_TRUE(burst());
    h.advanceTo(born + 0.6 + 1.32);
    EXPECT_EQ(rounds(GetParam().name), 3);
}

TEST_P(KeyActivityTest, AWrongKeyFlashesRedShakesAndLocksForOneAndAHalfSeconds) {
    start();
    h.advanceTo(6);
    const int k = pick();
    const int wrong = (k + 1) % GetParam().keys;
    eng::Label* flashed = label(GetParam().flashed(k));
    ASSERT_NE(flashed, nullptr);
    tapKey(wrong);
    const double t0 = h.engine.gameTime();  // the frame that heard the tap
    EXPECT_EQ(h.audio->effectFiles(), std::vector<std::string>{"tap button.mp3"});
    EXPECT_FALSE(inputOn());
    h.advanceTo(t0 + 0.3);
    EXPECT_EQ(flashed->getColor(), (eng::Color3B{255, 0, 0}));
    EXPECT_NE(picture().getRotation(), 0);
    tapKey(k);  // dropped while locked
    h.advanceTo(t0 + 1.48);
    EXPECT_FALSE(inputOn());
    h.advanceTo(t0 + 1.52);
    EXPECT_TRUE(inputOn());
    EXPECT_EQ(h.audio->effects.size(), 1u);
    tapKey(wrong);  // heard again, while the word still flashes
    EXPECT_EQ(count("tap button.mp3"), 2);
    EXPECT_EQ(rounds(GetParam().name), 1);
}

TEST_P(KeyActivityTest, ATapBetweenKeysDoesNothing) {
    start();
    h.advanceTo(6);
    const eng::Vec2 first = key(0).getPosition();
    const eng::Vec2 second = key(1).getPosition();
    const eng::Vec2 below = key(GetParam().keyBelowFirst).getPosition();
    for (eng::Vec2 gap : {(first + second) / 2, eng::Vec2{first.x, (first.y + below.y) / 2}, eng::Vec2{120, 120}}) {
        tapLayer(gap);
        EXPECT_TRUE(h.audio->effects.empty()) << gap.x << "," << gap.y;
        EXPECT_TRUE(inputOn());
    }
    for (int k = 0; k < GetParam().keys; ++k) EXPECT_FLOAT_EQ(key(k).getScale(), 1);
}

TEST_P(KeyActivityTest, KeysKeepTheirTagsAndDoNotOverlap) {
    start();
    for (int a = 0; a < GetParam().keys; ++a) {
        EXPECT_EQ(key(a).getTag(), a);
        for (int b = a + 1; b < GetParam().keys; ++b)
            EXPECT_FALSE(key(a).getBoundingBox().intersectsRect(key(b).getBoundingBox())) << a << " and " << b;
    }
}

INSTANTIATE_TEST_SUITE_P(Keyboards, KeyActivityTest, ::testing::ValuesIn(kActivities),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace test
