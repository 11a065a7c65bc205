#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Harness.h"
#include "ScreenProbe.h"
#include "app/Activities.h"
#include "app/Globals.h"
#include "eng/Engine.h"
#include "eng/ScrollView.h"
#include "screens/LevelScreen.h"

namespace {

struct Levels {
    test::Harness h;
    LevelScreen* screen = nullptr;
    Levels() {
        KRO_isIphone5 = true;
        IsLoadingSceenOpn = true;
        screen = h.show(eng::createNode<LevelScreen>());
    }
    eng::ScrollView* strip() {
        for (const auto& c : screen->getChildren())
            if (auto* sv = dynamic_cast<eng::ScrollView*>(c.get())) return sv;
        return nullptr;
    }
    eng::Sprite* button(int k) { return probe::sprite(h, "LVL_level_" + std::to_string(k) + ".png"); }
    // After the opening glide: the strip at its start, dragging allowed, taps heard.
    void settle() { h.advanceTo(3.1); }
};

}  // namespace

TEST(LevelScreen, OpensAtTheFarEndGlidesBackAndIgnoresLevelTapsUntilSettled) {
    Levels l;
    EXPECT_FALSE(IsLoadingSceenOpn);
    eng::ScrollView* strip = l.strip();
    ASSERT_NE(strip, nullptr);
    const float farEnd = -(LevelScreen::kContentWidth - LevelScreen::kViewWidth);
    EXPECT_FLOAT_EQ(strip->getContentOffset().x, farEnd);
    EXPECT_FALSE(strip->isTouchEnabled());
    EXPECT_FLOAT_EQ(l.button(1)->getScaleX(), 0.8f);
    EXPECT_FLOAT_EQ(l.button(3)->getPositionX(), 512 + 2 * LevelScreen::kButtonSpacing);
    // At the far end the last card stands where the first one starts.
    EXPECT_FLOAT_EQ(l.button(14)->getPositionX() + farEnd, 512);

    l.h.advanceTo(0.95);
    EXPECT_FLOAT_EQ(strip->getContentOffset().x, farEnd);
    l.h.advanceTo(1.5);
    EXPECT_GT(strip->getContentOffset().x, farEnd);
    EXPECT_LT(strip->getContentOffset().x, 0);
    l.h.advanceTo(2.1);
    EXPECT_FLOAT_EQ(strip->getContentOffset().x, 0);

    // Button 1 now sits under (512, 40), but the screen is still locked.
    probe::tapOn(l.h, *l.button(1));
    l.h.advanceTo(3.0);
    EXPECT_FALSE(strip->isTouchEnabled());
    EXPECT_EQ(WhichLevel, 0);
    EXPECT_EQ(l.h.audio->count("particle 1.mp3"), 0);

    l.h.advanceTo(3.1);
    EXPECT_TRUE(strip->isTouchEnabled());
    probe::tapOn(l.h, *l.button(1));
    EXPECT_EQ(WhichLevel, 1);
}

TEST(LevelScreen, ATouchThatTravelsTenUnitsIsADragNotATap) {
    struct Case {
        float travel;
        int selects;
    };
    for (const Case& c : {Case{12, 0}, Case{10, 0}, Case{9, 3}, Case{0, 3}}) {
        SCOPED_TRACE(c.travel);
        Levels l;
        l.settle();
        l.strip()->setContentOffset({-2 * LevelScreen::kButtonSpacing, 0});  // button 3 under the middle
        const eng::Vec2 at = probe::centreOf(*l.button(3));
        l.h.down(at.x, at.y);
        l.h.move(at.x + c.travel, at.y);
        l.h.up(at.x + c.travel, at.y);
        EXPECT_EQ(WhichLevel, c.selects);
    }
}

TEST(LevelScreen, DraggingScrollsTheStripAndAGapBetweenButtonsSelectsNothing) {
    Levels l;
    l.settle();
    eng::ScrollView* strip = l.strip();
    l.h.down(900, 40);
    for (int i = 1; i <= 8; ++i) l.h.move(900 - 50.f * static_cast<float>(i), 40);
    l.h.up(500, 40);
    EXPECT_LT(strip->getContentOffset().x, -300);
    l.h.advance(3);  // the glide after the fling dies out
    strip->setContentOffset({0, 0});
    l.h.tap(512 + LevelScreen::kButtonSpacing / 2, 40);  // halfway between buttons 1 and 2
    EXPECT_EQ(WhichLevel, 0);
    EXPECT_EQ(l.h.audio->count("particle 1.mp3"), 0);
}

// The level screen comes up through the loading screen's fade; home answers from its first
// frame on, through the fade and the opening glide.
TEST(LevelScreen, HomeButtonWorksFromTheFirstFrameThroughTheFadeAndTheGlide) {
    for (double at : {0.0, 0.3, 0.5, 0.9, 1.5}) {
        SCOPED_TRACE(at);
        Levels l;
        l.h.advanceTo(at);
        if (at < 1.0) {
            ASSERT_TRUE(l.h.engine.director().isInTransition());
        }
        eng::Sprite* home = probe::sprite(l.h, "LVL_Home_btn.png");
        probe::tapOn(l.h, *home);
        EXPECT_EQ(l.h.sceneName(), "HomeScreen");
        EXPECT_EQ(home->getOpacity(), 254);
        EXPECT_EQ(l.h.audio->count("particle 1.mp3"), 1);
    }
}

TEST(LevelScreen, LevelElevenOpensTheJigsawAfterThePulse) {
    Levels l;
    l.settle();
    l.strip()->setContentOffset({-LevelScreen::kButtonSpacing * 10, 0});  // button 11 under the middle
    probe::tapOn(l.h, *l.button(11));
    EXPECT_EQ(WhichLevel, 11);
    l.h.advance(0.55);
    EXPECT_EQ(l.h.sceneName(), "LevelScreen");
    l.h.advance(0.1);
    EXPECT_EQ(l.h.scenes, (std::vector<std::string>{"LevelScreen", "View11_JigsawFindObject"}));
}

// A card's sound and the home button's are decoded while the screen fades in.
TEST(LevelScreen, EverySoundItsButtonsPlayIsAskedAheadWhenTheScreenIsMade) {
    Levels l;
    const std::vector<std::string> asked = l.h.audio->preloaded;
    l.settle();
    probe::tapOn(l.h, *l.button(1));
    probe::tapOn(l.h, *probe::sprite(l.h, "LVL_Home_btn.png"));
    ASSERT_EQ(l.h.audio->effects.size(), 2u);
    for (const std::string& played : l.h.audio->effectFiles())
        EXPECT_NE(std::find(asked.begin(), asked.end(), played), asked.end()) << played << " decoded only when first played";
}

// On the desktop the arrow keys and the wheel move the strip one card at a time, never past
// either end, and not before the opening glide has settled; with a card in the middle, a part
// of each neighbour shows at the screen's edges.
TEST(LevelScreen, ArrowKeysAndTheWheelStepACardAtATimeAndTheNeighboursPeekIn) {
    Levels l;
    eng::ScrollView* strip = l.strip();
    l.h.advanceTo(2.2);
    l.h.key(eng::KeyCode::Right);  // still opening
    l.h.advance(0.5);
    EXPECT_FLOAT_EQ(strip->getContentOffset().x, 0);
    l.settle();
    auto middleCard = [&] { return static_cast<int>(std::lround(-strip->getContentOffset().x / LevelScreen::kButtonSpacing)) + 1; };
    struct Step {
        eng::KeyCode key;
        int card;  // in the middle afterwards
    };
    using K = eng::KeyCode;
    for (const Step s : {Step{K::Left, 1}, Step{K::Right, 2}, Step{K::WheelForward, 3}, Step{K::WheelBack, 2}}) {
        l.h.key(s.key);
        l.h.advance(LevelScreen::kCardGlide + 0.05);
        EXPECT_EQ(middleCard(), s.card);
        EXPECT_FLOAT_EQ(strip->getContentOffset().x, -LevelScreen::kButtonSpacing * static_cast<float>(s.card - 1));
    }
    // Card 2 in the middle: cards 1 and 3 each show in part at an edge of the 1024-wide screen.
    // The pack's cards are 600 pixels, 480 units wide after the squeeze (the harness's
    // placeholder pictures are smaller), so a card shows when its centre is within 240 of an edge.
    constexpr float kHalfCard = 240;
    for (int k : {1, 3}) {
        const float centre = l.button(k)->getPositionX() + strip->getContentOffset().x;
        const float outside = k == 1 ? -centre : centre - 1024;
        EXPECT_GT(outside, 0) << k;
        EXPECT_LT(outside, kHalfCard - 100) << k;  // at least 100 units of it show
    }
    // Notches in quick succession go as many cards; the far end holds.
    for (int i = 0; i < 20; ++i) l.h.key(K::WheelForward);
    l.h.advance(1);
    EXPECT_EQ(middleCard(), LevelScreen::kLevelCount);
    EXPECT_FLOAT_EQ(strip->getContentOffset().x, strip->minContainerOffset().x);
}

// While a chosen card pulses the strip holds still for the keys and the wheel, as for a finger.
TEST(LevelScreen, TheStripHoldsStillWhileAChosenCardPulses) {
    Levels l;
    l.settle();
    probe::tapOn(l.h, *l.button(1));
    l.h.advance(0.3);
    l.h.key(eng::KeyCode::Right);
    l.h.key(eng::KeyCode::WheelForward);
    l.h.advance(LevelScreen::kCardGlide + 0.05);
    EXPECT_FLOAT_EQ(l.strip()->getContentOffset().x, 0);
}

// The activities' fonts are readied on the level screen, each size once: playing every activity
// after it opens no other (a size missing from the list would cost that activity's first frame).
TEST(LevelScreen, ReadiesEveryFontTheActivitiesWriteIn) {
    Levels l;
    l.settle();
    const std::vector<std::string> readied = l.h.loader->fontsOpened;
    EXPECT_EQ(readied.size(), activityFonts().size());
    for (int level = 1; level <= 14; ++level) {
        l.h.show(createActivityScene(level));
        l.h.advance(4);  // the play area comes within 2 s
    }
    const std::vector<std::string>& all = l.h.loader->fontsOpened;
    EXPECT_EQ(all.size(), readied.size());
    for (size_t i = readied.size(); i < all.size(); ++i) ADD_FAILURE() << "not readied: " << all[i];
}
