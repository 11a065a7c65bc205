/*
 * Plays the frame's feedback effects on a plain sprite inside a running ProbeActivity and samples
 * scale, colour, sounds and input at chosen game times. The fixture builds the round first and
 * hangs the target on it, so the effects run on a node of the live scene. Effects that end a round
 * are checked through the harness's list of shown scenes, where the fixture's own round is the
 * first entry.
 */
#include "ProbeActivity.h"
#include "RoundFixture.h"
#include "eng/Actions.h"
#include "eng/ParticleSystem.h"
#include "frame/Feedback.h"

namespace test {
namespace {

class FeedbackTest : public RoundTest {
protected:
    FeedbackTest() {
        // Set before the node is created, because its constructor reads it.
        ProbeActivity::row = {.objects = BackgroundObjects::None, .computer = ComputerStand::InPlace};
        probe = h.show(eng::createNode<ProbeActivity>());
        target = probe->addChild(eng::Sprite::create("target.png"));
    }
    void at(double seconds) { h.advanceTo(seconds); }
    ProbeActivity* probe;
    // Owned by the probe's child list, so it goes when the round does.
    eng::Sprite* target;
};

TEST_F(FeedbackTest, PressBounceClicksAndSquashes) {
    pressBounce(*target);
    EXPECT_EQ(count("tap button.mp3"), 1);
    at(0.2);
    // The squash is deepest at 0.2 s and undone by 0.4 s.
    EXPECT_NEAR(target->getScale(), 0.9, 0.01);
    at(0.41);
    EXPECT_FLOAT_EQ(target->getScale(), 1);
}

TEST_F(FeedbackTest, TintFlashesThreeTimesAndEndsWhite) {
    const std::pair<void (*)(eng::Node&), eng::Color3B> flashes[] = {{greenTintFlash, {0, 255, 0}},
                                                                     {redTintFlash, {255, 0, 0}}};
    for (const auto& [flash, colour] : flashes) {
        const double t0 = h.engine.gameTime();
        flash(*target);
        for (int i = 0; i < 3; ++i) {
            // Full colour at the middle of a 0.6 s flash and white at its end: for i = 1 that is
            // 0.9 s and 1.2 s after t0.
            at(t0 + 0.6 * i + 0.3);
            EXPECT_EQ(target->getColor(), colour) << "flash " << i;
            at(t0 + 0.6 * i + 0.6);
            EXPECT_EQ(target->getColor(), (eng::Color3B{255, 255, 255}));
        }
        // With nothing left running, the red flash starts from a resting white sprite.
        EXPECT_EQ(target->getNumberOfRunningActions(), 0);
        EXPECT_TRUE(inputOn());
    }
}

TEST_F(FeedbackTest, WordJumpRunsLetterByLetter) {
    auto* word = probe->addChild(eng::Label::createWithTTF("Apple", "CooperBlackStd.ttf", 60));
    ASSERT_EQ(word->getStringLength(), 5);
    wordJump(*word);
    at(0.3);
    EXPECT_NEAR(word->getLetter(0)->getScale(), 1.3, 0.01);
    EXPECT_FLOAT_EQ(word->getLetter(2)->getScale(), 1);  // starts at 0.4 s
    at(0.55);
    // Letter 0 has landed at 0.5 s, so it gives the baseline for letter 2, which is 0.15 s into
    // its jump.
    EXPECT_GT(word->getLetter(2)->getPositionY() - word->getLetter(0)->getPositionY(), 5);  // in the air
    // Letters start 0.2 s apart and take 0.5 s, so the fifth starts at 4 * 0.2 = 0.8 s and ends at
    // 1.3 s.
    at(0.8 + 0.5 + 0.01);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(word->getLetter(i)->getNumberOfRunningActions(), 0);
    EXPECT_FLOAT_EQ(word->getLetter(4)->getScale(), 1);
    EXPECT_FLOAT_EQ(word->getLetter(4)->getPositionY(), word->getLetter(0)->getPositionY());
}

TEST_F(FeedbackTest, PraiseBurstsAtOnceAndSpeaksHalfASecondLater) {
    praise(*probe->thePanel(), *probe->theBackground());
    bool burst = false;
    for (const auto& n : probe->thePanel()->getChildren())
        if (auto* p = dynamic_cast<eng::ParticleSystem*>(n.get()); p && p->getFileName() == "ToolCompleteParticle.plist")
            burst = p->getPosition() == eng::Vec2{512, 562};
    EXPECT_TRUE(burst);
    at(0.48);
    EXPECT_TRUE(h.audio->effects.empty());
    EXPECT_GT(probe->theBackground()->getNumberOfRunningActions(), 0);  // the busy flag
    at(0.51);
    ASSERT_EQ(h.audio->effects.size(), 1u);
}

TEST_F(FeedbackTest, WrongShakeWobblesAndGivesInputBackAfterOneAndAHalfSeconds) {
    // A scale other than 1 shows that the wobble returns to the node's own size.
    target->setScale(2);
    // The caller locks input; the shake gives it back at 1.5 s, before the rotation settles at
    // about 1.6 s.
    lockInput();
    wrongShake(*target);
    at(0.5);
    EXPECT_NEAR(target->getScale(), 2.1, 0.01);
    at(1.48);
    EXPECT_FALSE(inputOn());
    EXPECT_FLOAT_EQ(target->getScale(), 2);
    at(1.51);
    EXPECT_TRUE(inputOn());
    at(1.61);
    EXPECT_NEAR(target->getRotation(), 0, 1e-3);
    EXPECT_EQ(target->getNumberOfRunningActions(), 0);
}

TEST_F(FeedbackTest, RightAnswerGrowMovesOnToAFreshRoundAfterOnePointThreeSeconds) {
    rightAnswerGrow(*target, &ProbeActivity::scene);
    at(0.5);
    EXPECT_NEAR(target->getScale(), 1.25, 0.01);
    at(1.28);
    // The one entry is the fixture's round; the fresh one makes it two.
    EXPECT_EQ(rounds("ProbeActivity"), 1);
    at(1.31);
    EXPECT_EQ(rounds("ProbeActivity"), 2);
    EXPECT_NE(&round(), probe);
}

// A sequence's instant steps run on in the frame the first of them replaced the round: the
// second comes from a round that has left the screen and makes nothing.
TEST_F(FeedbackTest, ARoundThatHasLeftTheScreenDoesNotMoveOn) {
    // Taken after the fixture's own panel has been counted, so that the difference covers just the
    // calls below.
    const int panels = CountPlayAreaForFullAdd;
    using namespace eng::act;
    const auto next = [] { nextRound(&ProbeActivity::scene); };
    target->runAction(sequence(delay(0.1), call(next), call(next)));
    h.advance(0.2);
    EXPECT_EQ(rounds("ProbeActivity"), 2);
    EXPECT_EQ(CountPlayAreaForFullAdd, panels + 1);  // only the round that was made counts its panel
}

}  // namespace
}  // namespace test
