#include <gtest/gtest.h>

#include "Harness.h"
#include "eng/Actions.h"
#include "eng/Layer.h"

using namespace eng;

TEST(Scheduler, OneShotFiresOnTheFirstFrameAtLeastItsDelayLater) {
    test::Harness h;
    auto* layer = h.launch(Layer::create());
    h.advance(0.1);
    std::vector<double> fired;
    layer->scheduleOnce([&] { fired.push_back(h.engine.gameTime()); }, 0.5, "once");
    EXPECT_TRUE(layer->isScheduled("once"));
    h.advance(0.5 - 1.0 / 60);
    EXPECT_TRUE(fired.empty());
    h.frame();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_NEAR(fired[0], 0.6, 1e-6);
    EXPECT_FALSE(layer->isScheduled("once"));
    h.advance(1);
    EXPECT_EQ(fired.size(), 1u);
}

TEST(Scheduler, RepeatingReplacingCancellingAndDyingWithTheNode) {
    test::Harness h;
    auto* layer = h.launch(Layer::create());
    int ticks = 0, replaced = 0, child = 0;
    layer->schedule([&] { ++ticks; }, 0.25, "tick");
    layer->scheduleOnce([&] { replaced += 100; }, 0.1, "r");
    layer->scheduleOnce([&] { replaced += 1; }, 0.2, "r");  // same key: the first is gone
    Node* n = layer->addChild(Node::create());
    n->schedule([&] { ++child; }, 0.1, "c");
    h.advance(1.0);
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(replaced, 1);
    const int childBefore = child;
    n->removeFromParent();
    layer->unschedule("tick");
    h.advance(1.0);
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(child, childBefore);
    EXPECT_EQ(h.engine.counts().schedules, 0u);
}

// A long frame (the window held still for half a second, say) fires a repeating schedule once,
// not once for every beat it missed, and the next beat comes a whole interval after that frame.
TEST(Scheduler, AfterOneLongFrameARepeatingScheduleFiresOnceAndKeepsItsBeat) {
    test::Harness h;
    auto* layer = h.launch(Layer::create());
    std::vector<double> fired;
    layer->schedule([&] { fired.push_back(h.engine.gameTime()); }, 0.1, "beat");
    const double t0 = h.engine.gameTime();
    h.engine.stepFrame(0.5);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_NEAR(fired[0], t0 + 0.5, 1e-9);
    h.advanceTo(t0 + 0.58);
    EXPECT_EQ(fired.size(), 1u);
    h.advanceTo(t0 + 0.81);
    ASSERT_EQ(fired.size(), 4u);
    for (size_t i = 1; i < 4; ++i) EXPECT_NEAR(fired[i], t0 + 0.5 + 0.1 * double(i), 1.0 / 60 + 1e-9) << i;
}

TEST(Scheduler, PauseStopsTheGameClockAndResumeContinues) {
    test::Harness h;
    auto* layer = h.launch(Layer::create());
    int fired = 0;
    layer->scheduleOnce([&] { ++fired; }, 0.5, "x");
    Node* n = layer->addChild(Node::create());
    n->runAction(act::moveBy(1, {60, 0}));
    h.advance(0.25);
    h.engine.director().pause();
    h.advance(5);
    EXPECT_EQ(fired, 0);
    EXPECT_NEAR(n->getPositionX(), 15, 1e-3);
    h.engine.director().resume();
    h.advance(0.25);
    EXPECT_EQ(fired, 1);
}

TEST(Scheduler, OddRequestsHaveDefinedOutcomes) {
    test::Harness h;
    auto* layer = h.launch(Layer::create());
    int fired = 0;
    // A schedule on a node that is being removed in the same frame never fires.
    Node* leaving = layer->addChild(Node::create());
    leaving->runAction(act::call([&] {
        leaving->removeFromParent();
        leaving->scheduleOnce([&] { fired += 100; }, 0, "late");
    }));
    // A delay of zero or less fires on the next pass, once.
    layer->scheduleOnce([&] { ++fired; }, -1, "past");
    // A zero-duration action ends on its first step.
    Node* n = layer->addChild(Node::create());
    n->runAction(act::moveTo(0, {30, 40}));
    // A key the game has no name for is still delivered, as Unknown.
    KeyCode heard = KeyCode::A;
    auto keys = KeyListener::create();
    keys->onKeyPressed = [&](KeyCode k) { heard = k; };
    h.engine.events().addListener(std::move(keys), layer);
    h.key(KeyCode::Unknown);
    h.advance(0.5);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(n->getPosition(), (Vec2{30, 40}));
    EXPECT_EQ(heard, KeyCode::Unknown);
}
