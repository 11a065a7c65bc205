// Activities 2, 5 and 8: a word with two blanks under its picture, filled from the letter keys.
// The background's running actions are the busy flag; input itself is never locked.

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "activities/View2_MissingWord.h"
#include "activities/View5_MissingNumber.h"
#include "activities/View8_MissingAlphabetsSymbol.h"
#include "app/WordLists.h"
#include "eng/ParticleSystem.h"
#include "frame/ActivityFrame.h"
#include "frame/Feedback.h"
#include "frame/RoundFixture.h"
#include "activities/RewardProbe.h"

namespace test {
namespace {

struct MissingActivity {
    const char* name;
    SceneFactory scene;
    const std::vector<std::string>* words;
    const char* pictureFile;  // numbered by the word index
    std::function<std::string(int word)> voice;
    std::function<float(int word)> start;  // x of the first letter
    bool praiseEveryLetter;
    bool swings;
};

void PrintTo(const MissingActivity& a, std::ostream* os) { *os << a.name; }

const MissingActivity kActivities[] = {
    {"View2_MissingWord", &View2_MissingWord::scene, &ObjnameV2, "V1_Object_",
     [](int n) { return numbered("V1_Vocal_%d.mp3", n); },
     [](int n) { return n == 4 || n == 8 || n == 20 || n == 22 ? 400.f : n == 21 ? 500.f : 465.f; }, true, false},
    {"View5_MissingNumber", &View5_MissingNumber::scene, &ObjnameV5, "V4_Numbers_",
     [](int n) { return numbered("Numeric_Vocal_%d.mp3", n + 1); }, [](int n) { return n >= 10 ? 400.f : 465.f; },
     false, false},
    {"View8_MissingAlphabetsSymbol", &View8_MissingAlphabetsSymbol::scene, &ObjnameV8, "V8_Object_",
     [](int n) { return numbered("V8_Sound_%d.mp3", n + 1); },
     [](int n) {
         if (n == 4 || n == 8 || n == 10 || n == 12) return 400.f;
         if (n == 11 || n == 13 || n == 14) return 450.f;
         return 435.f;
     },
     false, true},
};

class MissingLetterTest : public RoundTest, public ::testing::WithParamInterface<MissingActivity> {
protected:
    void start() {
        h.loader->width = 56;  // the letter keys as baked
        h.loader->height = 50;
        h.show(GetParam().scene());
    }
    // Later rounds: the computer has come, the keys are opaque and the reveal comes at 1 s.
    double startLater() {
        start();
        IsComputerCome = true;
        nextRound(GetParam().scene);
        return h.engine.gameTime();
    }

    eng::Sprite& picture() { return must(sprite(GetParam().pictureFile)); }
    int wordIndex() { return numberIn(picture().getFileName()); }
    const std::string& word() { return (*GetParam().words)[size_t(wordIndex())]; }
    std::vector<eng::Label*> letters() {
        std::vector<eng::Label*> out;
        for (const auto& child : round().getChildren())
            if (auto* l = dynamic_cast<eng::Label*>(child.get())) out.push_back(l);
        return out;
    }
    // Once the round has settled, the blank that waits for its letter is the one that blinks.
    eng::Label& currentBlank() {
        for (eng::Label* l : letters())
            if (l->getString() == "_" && l->getNumberOfRunningActions() > 0) return *l;
        throw std::runtime_error("no blank blinks");
    }
    eng::Sprite& key(int k) { return must(spriteNamed(numbered("V1_Button_%d.png", k))); }
    eng::Sprite& keyFor(const eng::Label& blank) { return key(blank.getTag() - 'a'); }
    void tapKey(eng::Sprite& k) { tapLayer(k.getPosition()); }
    int praises() const { return test::praisesHeard(*h.audio); }
    int bursts() { return static_cast<int>(test::completionBursts(round()).size()); }
    // Fills the current blank and lets the tap's busy half second pass.
    void fillBlank() {
        tapKey(keyFor(currentBlank()));
        h.advance(0.52);
    }
};

TEST_P(MissingLetterTest, TheWordIsSpeltUnderItsPictureWithTwoBlanks) {
    start();
    const std::string& w = word();
    const auto labels = letters();
    ASSERT_EQ(labels.size(), w.size());
    EXPECT_EQ(picture().getPosition(), (eng::Vec2{506, 616}));
    EXPECT_FLOAT_EQ(picture().getScale(), 0);
    int blanks = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        const eng::Label& l = *labels[i];
        EXPECT_EQ(l.getPosition(), (eng::Vec2{GetParam().start(wordIndex()) + 40.f * float(i), 465})) << i;
        EXPECT_EQ(l.getFontSize(), 50);
        EXPECT_EQ(l.getDimensions(), (eng::Size{100, 100}));
        EXPECT_FLOAT_EQ(l.getScale(), 0);
        if (l.getString() == "_") {
            ++blanks;
            EXPECT_EQ(l.getTag(), w[i]) << "a blank remembers the letter it hides";
        } else {
            EXPECT_EQ(l.getString(), std::string(1, w[i]));
        }
    }
    EXPECT_EQ(blanks, 2);
    // The first round of a run: the keys wait, transparent, for the computer.
    for (int k = 0; k < 26; ++k) EXPECT_EQ(key(k).getOpacity(), 0);
}

TEST_P(MissingLetterTest, TheFirstRoundRevealsAfterTheComputerLaterRoundsAtOneSecond) {
    start();
    const size_t n = letters().size();
    h.advanceTo(1.98);
    EXPECT_FLOAT_EQ(picture().getScale(), 0);
    EXPECT_EQ(key(25).getOpacity(), 0);
    // The computer is in place at 2 s: all keys fade in together, the picture and letters pop.
    h.advanceTo(2.22);
    EXPECT_EQ(key(0).getOpacity(), 255);
    EXPECT_EQ(key(25).getOpacity(), 255);
    h.advanceTo(2.52);
    EXPECT_NEAR(picture().getScale(), 1, 0.01);
    EXPECT_NEAR(letters()[0]->getScale(), 1, 0.01);
    EXPECT_LT(letters()[n - 1]->getScale(), 0.01);
    h.advanceTo(2.0 + 0.2 * double(n - 1) + 0.52);
    EXPECT_NEAR(letters()[n - 1]->getScale(), 1, 0.01);

    nextRound(GetParam().scene);
    const double born = h.engine.gameTime();
    for (int k = 0; k < 26; ++k) EXPECT_EQ(key(k).getOpacity(), 255);
    h.advanceTo(born + 0.98);
    EXPECT_FLOAT_EQ(picture().getScale(), 0);
    h.advanceTo(born + 1.52);
    EXPECT_NEAR(picture().getScale(), 1, 0.01);
}

TEST_P(MissingLetterTest, TwoRightLettersCompleteTheWordAndANewRoundFollowsTwoSecondsLater) {
    start();
    h.advanceTo(6.5);  // settled; the first blank is in the hidden half of its blink
    eng::Label& first = currentBlank();
    EXPECT_FALSE(first.isVisible());
    const std::string& w = word();
    const auto labels = letters();

    tapKey(keyFor(first));
    double t0 = h.engine.gameTime();
    EXPECT_EQ(count("tap button.mp3"), 1);
    EXPECT_EQ(first.getString(), std::string(1, char(first.getTag())));
    EXPECT_TRUE(first.isVisible());
    EXPECT_EQ(first.getNumberOfRunningActions(), 0);
    h.advanceTo(t0 + 0.1);
    EXPECT_NEAR(keyFor(first).getScaleY(), 0.8, 0.02);
    EXPECT_FLOAT_EQ(keyFor(first).getScaleX(), 1);
    // Busy for half a second: the next blank's key is not even heard.
    eng::Label& second = currentBlank();
    tapKey(keyFor(second));
    EXPECT_EQ(count("tap button.mp3"), 1);
    h.advanceTo(t0 + 0.52);
    EXPECT_EQ(bursts(), GetParam().praiseEveryLetter ? 1 : 0);
    EXPECT_EQ(praises(), GetParam().praiseEveryLetter ? 1 : 0);

    tapKey(keyFor(second));
    t0 = h.engine.gameTime();
    const eng::Vec2 pictureAt = picture().getPosition();
    EXPECT_EQ(count("tap button.mp3"), 2);
    EXPECT_EQ(count(GetParam().voice(wordIndex())), 1);
    for (size_t i = 0; i < w.size(); ++i) EXPECT_EQ(labels[i]->getString(), std::string(1, w[i]));
    EXPECT_EQ(bursts(), GetParam().praiseEveryLetter ? 2 : 1);
    h.advanceTo(t0 + 0.3);
    // The letters jump one after the other: the first has swelled, the third waits for 0.4 s.
    EXPECT_NEAR(labels[0]->getLetter(0)->getScale(), 1.3, 0.01);
    EXPECT_FLOAT_EQ(labels[2]->getLetter(0)->getScale(), 1);
    h.advanceTo(t0 + 0.52);
    EXPECT_EQ(praises(), GetParam().praiseEveryLetter ? 2 : 1);
    h.advanceTo(t0 + 1.0);
    if (GetParam().swings) {
        EXPECT_NEAR(std::abs(picture().getRotation()), 240, 5);
        EXPECT_NEAR(std::abs(picture().getPositionX() - pictureAt.x), 100, 2);
    } else {
        EXPECT_FLOAT_EQ(picture().getRotation(), 0);
    }
    // Complete: nothing is heard until the next round, but input itself stays on.
    tapKey(key(0));
    EXPECT_EQ(count("tap button.mp3"), 2);
    EXPECT_TRUE(inputOn());
    h.advanceTo(t0 + 1.98);
    EXPECT_EQ(rounds(GetParam().name), 1);
    eng::Sprite& old = picture();
    h.advanceTo(t0 + 2.02);
    EXPECT_EQ(rounds(GetParam().name), 2);
    // The swing has come back to where it began.
    EXPECT_NEAR(old.getRotation(), 0, 0.01);
    EXPECT_NEAR(old.getPositionX(), pictureAt.x, 0.01);
    EXPECT_EQ(h.audio->effects.size(), GetParam().praiseEveryLetter ? 5u : 4u);  // taps, voice, praise(s)
}

TEST_P(MissingLetterTest, AWrongLetterFailsKeepsTheBlankAndIsBusyForOnePointThreeSeconds) {
    start();
    h.advanceTo(6);
    eng::Label& blank = currentBlank();
    const int right = blank.getTag() - 'a';
    tapKey(key((right + 1) % 26));
    const double t0 = h.engine.gameTime();
    EXPECT_EQ(h.audio->effectFiles(), (std::vector<std::string>{"tap button.mp3", "FailSound.mp3", "It'sWrong.mp3"}));
    EXPECT_EQ(blank.getString(), "_");
    EXPECT_GT(blank.getNumberOfRunningActions(), 0);
    EXPECT_TRUE(inputOn());
    h.advanceTo(t0 + 1.28);
    tapKey(key(right));
    EXPECT_EQ(h.audio->effects.size(), 3u);
    h.advanceTo(t0 + 1.32);
    tapKey(key(right));
    EXPECT_EQ(count("tap button.mp3"), 2);
    EXPECT_NE(blank.getString(), "_");
}

TEST_P(MissingLetterTest, ATapBetweenKeysDoesNothingAndLeavesTheRoundFree) {
    start();
    h.advanceTo(6);
    for (eng::Vec2 gap : {(key(0).getPosition() + key(1).getPosition()) / 2, eng::Vec2{120, 120},
                          eng::Vec2{506, 616}}) {
        tapLayer(gap);
        EXPECT_TRUE(h.audio->effects.empty()) << gap.x << "," << gap.y;
    }
    fillBlank();
    EXPECT_EQ(count("tap button.mp3"), 1);
}

TEST_P(MissingLetterTest, ALetterFilledWhileTheWordPopsInStillGrowsToFullSize) {
    const double born = startLater();
    const auto labels = letters();
    eng::Label& blank = currentBlank();
    const size_t i = size_t(std::find(labels.begin(), labels.end(), &blank) - labels.begin());
    h.advanceTo(born + 1.0 + 0.2 * double(i) + 0.1);
    ASSERT_LT(blank.getScale(), 0.9);
    tapKey(keyFor(blank));
    EXPECT_NE(blank.getString(), "_");
    h.advanceTo(born + 1.0 + 0.2 * double(i) + 0.6);
    EXPECT_NEAR(blank.getScale(), 1, 0.01);
}

TEST_P(MissingLetterTest, ATransparentKeyBeforeTheRevealIsJudged) {
    start();
    h.advanceTo(0.5);
    eng::Sprite& right = keyFor(currentBlank());
    ASSERT_EQ(right.getOpacity(), 0);
    tapKey(right);
    EXPECT_EQ(count("tap button.mp3"), 1);
    EXPECT_EQ(count("FailSound.mp3"), 0);
}

// Many rounds played through: every word comes, the first and the last included; the two
// blanks are two different letters of it (a repeated letter fills both in turn); on the swing,
// both sides come.
TEST_P(MissingLetterTest, EveryWordComesAndEachRoundBlanksTwoOfItsLetters) {
    start();
    IsComputerCome = true;
    nextRound(GetParam().scene);
    std::set<int> drawn;
    std::set<int> sides;
    bool sameLetterTwice = false;
    for (int r = 0; r < 200; ++r) {
        const double born = h.engine.gameTime();
        h.advance(0.5);
        // The blank that waits first starts its blink hidden; the other one shows.
        eng::Label* first = nullptr;
        eng::Label* second = nullptr;
        for (eng::Label* l : letters()) {
            if (l->getString() == "_") (l->isVisible() ? second : first) = l;
        }
        ASSERT_TRUE(first && second);
        const std::string& w = word();
        sameLetterTwice |= first->getTag() == second->getTag();
        drawn.insert(wordIndex());

        h.advanceTo(born + 1.05);  // the fade is over
        tapKey(keyFor(*first));
        h.advance(0.52);
        tapKey(keyFor(*second));
        const double t0 = h.engine.gameTime();
        ASSERT_EQ(count(GetParam().voice(wordIndex())), 1) << w;
        h.advanceTo(t0 + 1.0);
        if (GetParam().swings) sides.insert(picture().getPositionX() < 506 ? -1 : 1);
        h.advanceTo(t0 + 2.02);
        ASSERT_EQ(rounds(GetParam().name), r + 3);
        h.audio->effects.clear();
    }
    EXPECT_EQ(drawn.size(), GetParam().words->size());
    EXPECT_EQ(*drawn.begin(), 0);
    EXPECT_EQ(*drawn.rbegin(), int(GetParam().words->size()) - 1);
    EXPECT_TRUE(sameLetterTwice);
    if (GetParam().swings) {
        EXPECT_EQ(sides.size(), 2u);
    }
}

INSTANTIATE_TEST_SUITE_P(MissingLetters, MissingLetterTest, ::testing::ValuesIn(kActivities),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace test
