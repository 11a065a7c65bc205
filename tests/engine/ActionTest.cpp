/*
 * Runs actions on a node in a headless engine and checks the node after exact amounts of game
 * time. Most tests build a fixture, start actions with runAction, move time on with advance
 * (seconds) or frame (one step of 1/60 s), and then compare position, colour, scale or the number
 * of running actions. Time passes only through those calls, so callbacks can count and timestamp
 * without waiting. Positions are compared with a small tolerance because they build up over many
 * floating-point steps.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Harness.h"
#include "eng/Actions.h"
#include "eng/Layer.h"

using namespace eng;

namespace {
// The members are initialised in this order, and each needs the one before. The layer and node are
// plain pointers into the harness's scene, so they must not be used after h is gone.
struct Fixture {
    test::Harness h;
    Layer* layer = h.launch(Layer::create());
    Node* node = layer->addChild(Node::create());
};
}  // namespace

TEST(Action, SequenceEndsAtTheSumOfItsStepsAndCarriesLeftOverTime) {
    Fixture f;
    std::vector<double> calls;
    f.node->runAction(act::sequence(act::moveBy(0.25, {100, 0}), act::call([&] { calls.push_back(f.h.engine.gameTime()); }),
                                    act::moveBy(0.25, {0, 100}),
                                    act::call([&] { calls.push_back(f.h.engine.gameTime()); })));
    // The callback has no duration, so it runs in the same frame that ends the first move, at 0.25
    // s. The second move is then still to come, which keeps the count at 1.
    f.h.advance(0.25);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NEAR(calls[0], 0.25, 1e-6);
    EXPECT_EQ(f.node->getNumberOfRunningActions(), 1);
    f.h.advance(0.25);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NEAR(f.node->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(f.node->getPositionY(), 100, 1e-3);
    // One more frame passes before the count is read, so the test does not insist that the
    // sequence is gone in the very frame it ends.
    f.h.frame();
    EXPECT_EQ(f.node->getNumberOfRunningActions(), 0);
}

TEST(Action, ByActionsComposeAndToActionsReadTheirStartWhenTheyStart) {
    Fixture f;
    // Two moves and two turns run side by side on one node. Each adds only its own change, so they
    // sum to (100, 60) and 180 degrees; writing absolute values would let the last one win.
    f.node->runAction(act::moveBy(0.5, {100, 0}));
    f.node->runAction(act::moveBy(0.5, {0, 60}));
    f.node->runAction(act::rotateBy(0.5, 90));
    f.node->runAction(act::rotateBy(0.5, 90));
    f.h.advance(0.5);
    EXPECT_NEAR(f.node->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(f.node->getPositionY(), 60, 1e-3);
    EXPECT_NEAR(f.node->getRotation(), 180, 1e-3);

    f.node->setOpacity(200);
    f.node->runAction(act::sequence(act::delay(0.5), act::fadeTo(0.5, 100)));
    f.h.advance(0.4);
    f.node->setOpacity(0);  // changed before the fade starts: the fade starts from here
    // At 0.75 s the fade is halfway from 0 to 100, so 50. Had it read its start when the sequence
    // was started, it would be halfway from 200 to 100, at 150.
    f.h.advance(0.35);
    EXPECT_NEAR(f.node->getOpacity(), 50, 1);
    // scaleTo with one number sets both axes, and with two sets x and y apart, so the last step
    // leaves 1 and 3.
    f.node->runAction(act::sequence(act::tintTo(0.5, 255, 0, 0), act::scaleTo(0.5, 2), act::scaleTo(0.5, 1, 3)));
    f.h.advance(1.5);
    EXPECT_EQ(f.node->getColor(), (Color3B{255, 0, 0}));
    EXPECT_FLOAT_EQ(f.node->getScaleX(), 1);
    EXPECT_FLOAT_EQ(f.node->getScaleY(), 3);
}

TEST(Action, EasingLaws) {
    const double s = 1.70158;
    struct Case {
        const char* name;
        // A factory and not a finished action, so each case starts a fresh one on its own node.
        // law gives the share of the 100 units covered at time t from 0 to 1.
        std::function<FiniteActionPtr()> make;
        std::function<double(double)> law;
    };
    const std::vector<Case> cases = {
        {"easeIn 2", [] { return act::easeIn(act::moveBy(1, {100, 0}), 2); }, [](double t) { return t * t; }},
        {"easeBackIn", [] { return act::easeBackIn(act::moveBy(1, {100, 0})); },
         [s](double t) { return t * t * ((s + 1) * t - s); }},
        {"easeBackOut", [] { return act::easeBackOut(act::moveBy(1, {100, 0})); },
         [s](double t) { double u = t - 1; return u * u * ((s + 1) * u + s) + 1; }},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.node->runAction(c.make());
        for (int frame = 1; frame <= 60; ++frame) {
            f.h.frame();
            // Checked at each quarter of the second. At frame 30, t is 0.5: easeIn gives 0.25, so
            // x is 25, while easeBackIn gives about -0.088, so x is near -8.8, behind the start.
            if (frame % 15 == 0) {
                EXPECT_NEAR(f.node->getPositionX(), 100 * c.law(frame / 60.0), 0.05) << c.name << " at " << frame;
            }
        }
    }
}

TEST(Action, JumpFollowsAParabolaPerJump) {
    Fixture f;
    // Two jumps share one second, so each lasts 0.5 s: the top of 40 comes at 0.25 s and the
    // landing at 0.5 s, while x moves evenly throughout.
    f.node->runAction(act::jumpBy(1, {100, 0}, 40, 2));
    f.h.advance(0.25);  // middle of the first jump
    EXPECT_NEAR(f.node->getPositionX(), 25, 1e-2);
    EXPECT_NEAR(f.node->getPositionY(), 40, 1e-2);
    f.h.advance(0.25);
    EXPECT_NEAR(f.node->getPositionY(), 0, 1e-2);
    f.h.advance(0.5);
    EXPECT_NEAR(f.node->getPositionX(), 100, 1e-2);
    EXPECT_NEAR(f.node->getPositionY(), 0, 1e-2);
}

TEST(Action, RepeatCountsItsBodyAndForeverKeepsGoing) {
    Fixture f;
    int n = 0, forever = 0, instant = 0;
    f.node->runAction(act::repeat(act::sequence(act::delay(0.1), act::call([&] { ++n; })), 3));
    f.node->runAction(act::repeatForever(act::sequence(act::delay(0.5), act::call([&] { ++forever; }))));
    f.node->runAction(act::repeatForever(act::call([&] { ++instant; })));
    // Two seconds leave room for 20 rounds of the 0.1 s body, but the repeat stops at 3. The 0.5 s
    // body fits 4 times.
    f.h.advance(2.0);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(forever, 4);
    EXPECT_EQ(instant, 120);  // a body without duration runs at most once a frame
}

TEST(Action, SpawnEndsWithItsLongestStepAndShowHideAreInstant) {
    Fixture f;
    f.node->setVisible(false);
    f.node->runAction(act::spawn(act::moveBy(0.2, {10, 0}), act::sequence(act::delay(0.5), act::hide()), act::show()));
    f.h.frame();
    EXPECT_TRUE(f.node->isVisible());
    // With the single frame before it, this makes about 0.417 s: the move ended at 0.2 s, but the
    // spawn still counts as running. The next 0.1 s passes 0.5 s and the hide takes effect.
    f.h.advance(0.4);
    EXPECT_TRUE(f.node->isVisible());
    EXPECT_EQ(f.node->getNumberOfRunningActions(), 1);
    f.h.advance(0.1);
    EXPECT_FALSE(f.node->isVisible());
}

TEST(Action, CallbacksMayStopTheirNodesActionsOrRemoveIt) {
    Fixture f;
    Node* other = f.layer->addChild(Node::create());
    int after = 0;
    // The callback stops the very sequence that is calling it, so the engine must not go on to the
    // next step.
    f.node->runAction(act::sequence(act::call([&] { f.node->stopAllActions(); }), act::call([&] { ++after; })));
    other->runAction(act::sequence(act::delay(0.1), act::call([&] { other->removeFromParent(); }),
                                   act::call([&] { ++after; })));
    // This move would still have half its time left at the end, so the zero count below shows that
    // removing a node takes its other actions along.
    other->runAction(act::moveBy(1, {1, 1}));
    f.h.advance(0.5);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(f.node->getNumberOfRunningActions(), 0);
    EXPECT_EQ(f.h.engine.counts().actions, 0u);
}

// The node is never added to a scene. Its action is kept but not advanced: after 0.5 s a 0.1 s
// move has neither begun nor been dropped.
TEST(Action, NodesOutsideTheRunningSceneAreFrozen) {
    test::Harness h;
    auto loose = Node::create();
    loose->runAction(act::moveBy(0.1, {10, 0}));
    h.advance(0.5);
    EXPECT_EQ(loose->getPositionX(), 0);
    EXPECT_EQ(loose->getNumberOfRunningActions(), 1);
}
