// Activities 1 and 4: the picture drops onto the computer and the word jumps, after the
// computer's entrance in the first round of a run and at 2 s in every later one.

#include <set>

#include "activities/View1_SelectAlphabets.h"
#include "activities/View4_SelectNumber.h"
#include "app/WordLists.h"
#include "frame/ActivityFrame.h"
#include "frame/Feedback.h"
#include "frame/RoundFixture.h"

namespace test {
namespace {

struct Quiz {
    const char* name;
    SceneFactory scene;
    const char* pictureFile;
    eng::Vec2 place;
    const char* keyFile;
    int keys;
    const std::vector<std::string>* words;
};

void PrintTo(const Quiz& q, std::ostream* os) { *os << q.name; }

const Quiz kQuizzes[] = {
    {"View1_SelectAlphabets", &View1_SelectAlphabets::scene, "V1_Object_", {516, 605}, "V1_Button_%d.png", 26, &ObjnameV1},
    {"View4_SelectNumber", &View4_SelectNumber::scene, "V4_Numbers_", {488, 607}, "V4_Button_%d.png", 20, &ObjnameV4},
};

class PictureWordQuizTest : public RoundTest, public ::testing::WithParamInterface<Quiz> {
protected:
    eng::Sprite& picture() { return must(sprite(GetParam().pictureFile)); }
    eng::Sprite& key(int k) { return must(spriteNamed(numbered(GetParam().keyFile, k))); }
    eng::Label* word() { return label((*GetParam().words)[size_t(numberIn(picture().getFileName()))]); }
    void expectWaiting() {
        EXPECT_EQ(picture().getPosition(), (GetParam().place + eng::Vec2{0, 1500}));
        ASSERT_NE(word(), nullptr);
        EXPECT_FALSE(word()->isVisible());
    }
    void expectRevealed() {
        EXPECT_NEAR(picture().getPositionX(), GetParam().place.x, 0.01);
        EXPECT_NEAR(picture().getPositionY(), GetParam().place.y, 0.01);
        EXPECT_TRUE(word()->isVisible());
    }
};

TEST_P(PictureWordQuizTest, ThePictureIsTheWordsAndTaggedWithIt) {
    h.show(GetParam().scene());
    const int pick = numberIn(picture().getFileName());
    EXPECT_EQ(picture().getTag(), pick);
    ASSERT_NE(word(), nullptr);
    EXPECT_EQ(word()->getFontSize(), 60);
    EXPECT_EQ(word()->getPosition(), (eng::Vec2{508, 475}));
}

TEST_P(PictureWordQuizTest, TheFirstRoundWaitsForTheComputerThenLaterRoundsRevealAtTwoSeconds) {
    h.show(GetParam().scene());
    for (int k = 0; k < GetParam().keys; ++k) EXPECT_EQ(key(k).getOpacity(), 0);
    h.advanceTo(2.98);
    expectWaiting();
    // The computer is in place at 3 s: the keys fade in one after another, the picture drops.
    h.advanceTo(3.0 + 0.2 + 0.02);
    EXPECT_EQ(key(0).getOpacity(), 255);
    EXPECT_EQ(key(GetParam().keys - 1).getOpacity(), 0);
    h.advanceTo(3.0 + 0.5 + 0.02);
    expectRevealed();
    h.advanceTo(3.0 + 0.1 * (GetParam().keys - 1) + 0.2 + 0.02);
    EXPECT_EQ(key(GetParam().keys - 1).getOpacity(), 255);

    nextRound(GetParam().scene);
    const double born = h.engine.gameTime();
    for (int k = 0; k < GetParam().keys; ++k) EXPECT_EQ(key(k).getOpacity(), 255);
    h.advanceTo(born + 1.98);
    expectWaiting();
    h.advanceTo(born + 2.52);
    expectRevealed();
}

INSTANTIATE_TEST_SUITE_P(Quizzes, PictureWordQuizTest, ::testing::ValuesIn(kQuizzes),
                         [](const auto& param) { return std::string(param.param.name); });

class View4Test : public RoundTest {};

TEST_F(View4Test, EveryNumberFromOneToTwentyComesAndIsSpokenByItself) {
    h.loader->width = 76;  // the keypad's keys as baked
    h.loader->height = 52;
    h.show(View4_SelectNumber::scene());
    std::set<int> spoken;
    for (int r = 0; r < 200; ++r) {
        h.advance(0.1);
        const int n = numberIn(must(sprite("V4_Numbers_")).getFileName());
        const size_t heard = h.audio->effects.size();
        tapLayer(must(spriteNamed(numbered("V4_Button_%d.png", n))).getPosition());
        ASSERT_GE(h.audio->effects.size(), heard + 2);
        const std::string voice = h.audio->effects[heard + 1].file;
        EXPECT_EQ(voice, numbered("Numeric_Vocal_%d.mp3", n + 1));
        spoken.insert(n + 1);
        h.advance(1.3 + 1.0);  // the next round, and the fade nobody hears through
    }
    EXPECT_EQ(spoken.size(), 20u);
    // Every round is a new panel: one ad for every fourth of the 201 rounds.
    EXPECT_EQ(h.ads->fullScreen.size(), 201u / 4);
    EXPECT_EQ(*spoken.begin(), 1);
    EXPECT_EQ(*spoken.rbegin(), 20);
}

}  // namespace
}  // namespace test
