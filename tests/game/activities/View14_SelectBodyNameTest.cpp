// Activity 14: the picture, the three name cards, right and wrong taps and the busy time.

#include <set>

#include "activities/View14_SelectBodyName.h"
#include "frame/ActivityFrame.h"
#include "frame/RoundFixture.h"
#include "activities/RewardProbe.h"

namespace test {
namespace {


// The cards are collected in the order the round created them, which differs from their order on
// screen. The pointers are not owned and refer to the latest round, so start() clears and refills
// them.
class View14Test : public RoundTest {
protected:
    void start() {
        h.loader->width = 180;
        h.loader->height = 130;
        h.show(View14_SelectBodyName::scene());
        cards.clear();
        for (const auto& child : round().getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(child.get()); s && s->getFileName() == "V14_OpenCard.png")
                cards.push_back(s);
        ASSERT_EQ(cards.size(), 3u);
    }
    eng::Sprite& picture() { return must(sprite("V14_Object_")); }
    static int named(const eng::Sprite& card) {
        return numberIn(static_cast<const eng::Sprite&>(*card.getChildren().front()).getFileName());
    }
    // Compares the number in each card's name picture with the tag of the body picture. The result
    // is an index into cards, or -1 when no card matches.
    int rightCard() {
        for (int i = 0; i < 3; ++i)
            if (named(*cards[size_t(i)]) == picture().getTag()) return i;
        return -1;
    }
    void tapCard(int i) { tapLayer(cards[size_t(i)]->getPosition()); }
    int praises() const { return praisesHeard(*h.audio); }
    std::vector<eng::Vec2> bursts() { return completionBursts(round()); }
    std::vector<eng::Sprite*> cards;
};

TEST_F(View14Test, ThePictureAndThreeDifferentNamesGrowInAfterOneSecond) {
    start();
    EXPECT_EQ(picture().getTag(), numberIn(picture().getFileName()));
    EXPECT_EQ(picture().getPosition(), (eng::Vec2{507, 538}));
    // The right card is created first in each round; what varies is the slot it is placed in.
    // Later checks rely on this when they read cards[0] as the right card.
    EXPECT_EQ(rightCard(), 0);
    std::set<int> names;
    std::set<float> slots;
    for (const auto* card : cards) {
        names.insert(named(*card));
        slots.insert(card->getPositionX());
        EXPECT_EQ(card->getPositionY(), 253);
        EXPECT_EQ(card->getChildren().front()->getPosition(), (eng::Vec2{90, 65}));
        EXPECT_FLOAT_EQ(card->getScale(), 0);
    }
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(slots, (std::set<float>{315, 508, 702}));
    EXPECT_EQ(dynamic_cast<eng::ParticleSystem&>(*picture().getChildren().front()).getFileName(),
              "AttractionParticle.plist");
    EXPECT_EQ(must(sprite("Common_Computer")).getPosition(), (eng::Vec2{510, 437}));
    EXPECT_EQ(sprite("Common_Obj_"), nullptr);
    EXPECT_EQ(must(label("Select Body Part Name")).getColor(), eng::Color3B::yellow());

    tapCard(0);  // nothing to touch yet
    EXPECT_TRUE(h.audio->effects.empty());
    h.advanceTo(1.52);
    EXPECT_FLOAT_EQ(picture().getScale(), 1);
    EXPECT_FLOAT_EQ(cards[0]->getScale(), 1);
    // The cards grow in turn: at 1.52 s the first is complete and the third is not, and by 1.72 s
    // the third has caught up.
    EXPECT_LT(cards[2]->getScale(), 1);
    h.advanceTo(1.72);
    EXPECT_FLOAT_EQ(cards[2]->getScale(), 1);
    // A long wait without a tap must not bring the next round; only a right answer does.
    h.advanceTo(1000);
    EXPECT_EQ(rounds("View14_SelectBodyName"), 1);
}

TEST_F(View14Test, TheRightCardFlashesGreenSpeaksPraisesAndMovesOn) {
    start();
    // Past 1.72 s, when the last card reaches full size, so the tap lands on a card that is ready.
    h.advanceTo(2);
    const int body = picture().getTag();
    tapCard(rightCard());
    const double t0 = h.engine.gameTime();
    EXPECT_EQ(h.audio->effectFiles(),
              (std::vector<std::string>{"tap button.mp3", numbered("V14_Sound_BodyPartName_%d.mp3", body)}));
    // Input stays on after a right answer, so the later tap that is ignored is turned away by the
    // round itself.
    EXPECT_TRUE(inputOn());
    h.advanceTo(t0 + 0.3);
    EXPECT_EQ(cards[0]->getColor(), eng::Color3B::green());
    EXPECT_FLOAT_EQ(cards[0]->getScale(), 0.9f);
    h.advanceTo(t0 + 0.48);
    // Praise and burst are due 0.5 s after the tap: nothing at 0.48 s, both at 0.52 s. The burst
    // sits on the picture and not on the tapped card.
    EXPECT_EQ(praises(), 0);
    EXPECT_TRUE(bursts().empty());
    h.advanceTo(t0 + 0.52);
    EXPECT_EQ(praises(), 1);
    ASSERT_EQ(bursts().size(), 1u);
    EXPECT_EQ(bursts().front(), (eng::Vec2{507, 538}));
    tapCard(rightCard());  // busy
    EXPECT_EQ(count("tap button.mp3"), 1);
    // The new round follows 1.5 s after the tap, and the ignored second tap does not delay it.
    h.advanceTo(t0 + 1.48);
    EXPECT_EQ(rounds("View14_SelectBodyName"), 1);
    h.advanceTo(t0 + 1.52);
    EXPECT_EQ(rounds("View14_SelectBodyName"), 2);
}

TEST_F(View14Test, AWrongCardFlashesRedSaysNoAndTheCardsRestForTwoSeconds) {
    start();
    h.advanceTo(2);
    // Steps to the next card and wraps round, so it can never be the right one: with the right
    // card at 0 this gives 1.
    const int wrong = (rightCard() + 1) % 3;
    tapCard(wrong);
    const double t0 = h.engine.gameTime();
    EXPECT_EQ(h.audio->effectFiles(), (std::vector<std::string>{"tap button.mp3", "no no.mp3"}));
    // Remembered so that the end of the test can tell which of two identical sounds was stopped.
    const unsigned first = h.audio->effects.back().id;
    h.advanceTo(t0 + 0.3);
    EXPECT_EQ(cards[size_t(wrong)]->getColor(), eng::Color3B::red());
    EXPECT_TRUE(inputOn());
    tapCard(rightCard());  // ignored while the cards rest
    h.advanceTo(t0 + 1.9);
    tapCard(wrong);
    // Still only the two sounds of the first tap: neither the right card at 0.3 s nor the wrong
    // one at 1.9 s was heard.
    EXPECT_EQ(h.audio->effects.size(), 2u);
    EXPECT_EQ(cards[size_t(wrong)]->getColor(), eng::Color3B::white());
    // The rest lasts 2 s from the wrong tap, so a tap at 2.05 s is judged again.
    h.advanceTo(t0 + 2.05);
    tapCard(wrong);
    EXPECT_EQ(count("no no.mp3"), 2);
    EXPECT_EQ(h.audio->stopped.back(), first);  // the second cuts the first off
    EXPECT_EQ(rounds("View14_SelectBodyName"), 1);
}

TEST_F(View14Test, ATapBesideTheCardsDoesNothing) {
    start();
    h.advanceTo(2);
    // The first two points lie midway between slots: (315 + 508) / 2 = 411.5 and (508 + 702) / 2 =
    // 605. Cards 180 wide reach 90 to each side, which leaves a gap from 405 to 418 around the
    // first. The third point is the picture itself, which does not react to taps.
    for (eng::Vec2 gap : {eng::Vec2{411.5f, 253}, eng::Vec2{605, 253}, eng::Vec2{507, 538}, eng::Vec2{100, 100}}) {
        tapLayer(gap);
        EXPECT_TRUE(h.audio->effects.empty()) << gap.x << "," << gap.y;
    }
    EXPECT_EQ(must(spriteNamed("Common_BG.png")).getNumberOfRunningActions(), 0);
}

TEST_F(View14Test, TheBodyPartReachesAllThirtyOneAndTheRightCardEverySlot) {
    std::set<int> bodies;
    std::set<float> slots;
    // With an even draw, one given body part is missed in 400 rounds with chance (30/31)^400,
    // about 2e-6.
    for (int r = 0; r < 400; ++r) {
        start();
        bodies.insert(picture().getTag());
        slots.insert(cards[0]->getPositionX());
    }
    EXPECT_EQ(*bodies.begin(), 0);
    EXPECT_EQ(*bodies.rbegin(), 30);
    EXPECT_EQ(bodies.size(), 31u);
    // Card 0 is the right one, so three different positions mean that the answer can stand in each
    // slot.
    EXPECT_EQ(slots.size(), 3u);
}

}  // namespace
}  // namespace test
