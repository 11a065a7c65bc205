/*
 * Checks the letter-matching round by showing its scene, tapping letter buttons and reading the
 * result off the labels and sprites. The number in the drawn picture's file name is the key to it
 * all: the tests use it to find the right button, the expected letter and the answer label's tag.
 * Timed checks step the harness clock from the frame of the tap, so that frame has to be noted
 * before time moves on.
 */
#include <set>

#include "activities/View12_FindStartLetter.h"
#include "app/WordLists.h"
#include "frame/ActivityFrame.h"
#include "frame/RoundFixture.h"

namespace test {
namespace {

class View12Test : public RoundTest {
protected:
    void start() {
        h.loader->width = 56;
        h.loader->height = 50;
        h.show(View12_FindStartLetter::scene());
    }
    int pick() { return numberIn(must(sprite("V1_Object_")).getFileName()); }
};

TEST_F(View12Test, TheDrawReachesBothEndsOfTheAlphabet) {
    std::set<int> drawn;
    // With an even draw, a given letter stays away for 400 rounds with chance (25/26)^400, about
    // 1.5e-7, so a miss points to the draw's range.
    for (int r = 0; r < 400; ++r) {
        h.show(View12_FindStartLetter::scene());
        drawn.insert(pick());
    }
    EXPECT_EQ(*drawn.begin(), 0);
    EXPECT_EQ(*drawn.rbegin(), 25);
    EXPECT_EQ(drawn.size(), 26u);
}

TEST_F(View12Test, EverythingIsInPlaceFromCreation) {
    start();
    EXPECT_NE(label("match the letter to the \npicture that start with that letter"), nullptr);
    EXPECT_NE(label("___"), nullptr);
    EXPECT_EQ(must(label("?")).getTag(), pick());
    EXPECT_EQ(must(sprite("V1_Object_")).getPosition(), (eng::Vec2{617, 524}));
    EXPECT_EQ(must(sprite("Common_Computer")).getPosition(), (eng::Vec2{510, 437}));
    for (int k = 0; k < 26; ++k) EXPECT_EQ(must(spriteNamed(numbered("V1_Button_%d.png", k))).getOpacity(), 255);
    for (int i = 1; i <= 4; ++i) EXPECT_FLOAT_EQ(must(sprite(numbered("Common_Obj_%d", i))).getScale(), 1);
    h.advanceTo(2.5);
    EXPECT_FALSE(IsComputerCome);
}

TEST_F(View12Test, ARightLetterIsWrittenInLowerCaseAndKeepsJumping) {
    start();
    h.advance(0.5);
    const int k = pick();
    // Kept as a pointer because the label is looked up by its text "?", which the tap replaces.
    eng::Label* answer = &must(label("?"));
    tapLayer(must(spriteNamed(numbered("V1_Button_%d.png", k))).getPosition());
    const double t0 = h.engine.gameTime();  // the frame that heard the tap
    EXPECT_EQ(answer->getString(), V12Alphabets[size_t(k)]);
    EXPECT_EQ(answer->getString(), std::string(1, static_cast<char>('a' + k)));
    h.advanceTo(t0 + 0.3);
    EXPECT_EQ(answer->getColor(), (eng::Color3B{0, 255, 0}));
    h.advanceTo(t0 + 0.5);
    EXPECT_NEAR(answer->getScale(), 1.25, 0.01);
    // The jump, the flash and the grow all run together.
    EXPECT_EQ(answer->getNumberOfRunningActions(), 3);
}

}  // namespace
}  // namespace test
