#include <gtest/gtest.h>

#include <algorithm>

#include "Harness.h"
#include "eng/Layer.h"

using namespace eng;

namespace {
// Two types rather than two plain layers, because the harness's scene name is the type of the
// layer and tells the scenes apart.
class FirstLayer : public Layer {};
class SecondLayer : public Layer {};

// How one logging listener behaves. The log is borrowed and must outlive every touch the listener
// can hear. The claim flag is what the began handler returns; a listener that declines gets no
// moves and no end for that touch.
struct Listening {
    std::vector<std::string>* log;
    std::string name;
    bool claim = true;
    bool swallow = false;
};

// Needs a living engine, so a Harness has to exist first. Each handler keeps its own copy of the
// settings, so callers can pass a temporary; the log behind the pointer stays shared.
void listen(Node* n, Listening l) {
    auto t = TouchListener::create();
    t->setSwallowTouches(l.swallow);
    t->onTouchBegan = [l](Touch*) {
        l.log->push_back(l.name + ":began");
        return l.claim;
    };
    t->onTouchMoved = [l](Touch*) { l.log->push_back(l.name + ":moved"); };
    t->onTouchEnded = [l](Touch*) { l.log->push_back(l.name + ":ended"); };
    // Tying the listener to the node gives it the node's place in the drawing order and the node's
    // lifetime.
    Engine::current().events().addListener(std::move(t), n);
}
}  // namespace

// The children are added as back, front, middle but carry z -1, 5 and 1, so the expected order
// front, middle, back can come from z alone and not from arrival.
TEST(Events, TheNodeDrawnLastHearsFirstAndSwallowingStopsTheRest) {
    test::Harness h;
    auto* layer = h.launch(createNode<FirstLayer>());
    std::vector<std::string> log;
    Node* back = layer->addChild(Node::create(), -1);
    Node* front = layer->addChild(Node::create(), 5);
    Node* middle = layer->addChild(Node::create(), 1);
    listen(back, {&log, "back"});
    listen(front, {&log, "front", false});
    listen(middle, {&log, "middle"});
    h.down(10, 10);
    h.move(20, 20);
    h.up(20, 20);
    // front declines, so only the claimants hear the rest.
    EXPECT_EQ(log, (std::vector<std::string>{"front:began", "middle:began", "back:began", "middle:moved",
                                             "back:moved", "middle:ended", "back:ended"}));
    log.clear();
    // A second listener on the same node. The declining one is still there and hears the touch
    // first; this one then claims and swallows it, so middle and back hear nothing.
    listen(front, {&log, "front-swallow", true, true});
    h.tap(1, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"front:began", "front-swallow:began", "front-swallow:ended"}));
}

TEST(Events, TheOffSwitchDropsEverything) {
    test::Harness h;
    auto* layer = h.launch(createNode<FirstLayer>());
    h.advance(1.1);
    std::vector<std::string> log;
    listen(layer, {&log, "first"});
    int presses = 0;
    auto keys = KeyListener::create();
    keys->onKeyPressed = [&](KeyCode) { ++presses; };
    h.engine.events().addListener(std::move(keys), layer);
    // The switch covers the whole dispatcher, so the touch and the key are both lost although
    // their listeners stay registered.
    h.engine.events().setEnabled(false);
    h.tap(1, 1);
    h.key(KeyCode::Back);
    h.engine.events().setEnabled(true);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(presses, 0);
    // Dropped, not queued: nothing arrives once the switch is on again.
    h.frame();
    EXPECT_TRUE(log.empty());
    h.tap(1, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"first:began", "first:ended"}));
}

// A child taps the instant a round appears: the incoming scene hears touches and keys from its
// first frame, all through the fade, and the scene it replaced hears nothing from then on.
TEST(Events, TheIncomingSceneHearsFromItsFirstFrameTheOutgoingOneNothing) {
    test::Harness h;
    auto* first = h.launch(createNode<FirstLayer>());
    h.advance(1.1);
    std::vector<std::string> log;
    listen(first, {&log, "first"});
    std::vector<std::string> keysHeard;
    auto firstKeys = KeyListener::create();
    firstKeys->onKeyPressed = [&](KeyCode) { keysHeard.push_back("first"); };
    h.engine.events().addListener(std::move(firstKeys), first);

    auto second = createNode<SecondLayer>();
    // The listeners go on while the layer belongs to no running scene. This has to happen before
    // the move below, which leaves this pointer empty.
    listen(second.get(), {&log, "second"});
    auto secondKeys = KeyListener::create();
    // The key is posted as Back and expected here as Escape; any other code would log "?" and fail
    // the comparison.
    secondKeys->onKeyPressed = [&](KeyCode k) { keysHeard.push_back(k == KeyCode::Escape ? "second:escape" : "?"); };
    h.engine.events().addListener(std::move(secondKeys), second.get());
    h.engine.director().replaceScene(Scene::createWith(std::move(second)), 1.0);
    ASSERT_TRUE(h.engine.director().isInTransition());

    h.tap(1, 1);  // the first frame of the fade: the old scene still shows
    h.key(KeyCode::Back);
    EXPECT_EQ(log, (std::vector<std::string>{"second:began", "second:ended"}));
    EXPECT_EQ(keysHeard, (std::vector<std::string>{"second:escape"}));
    // 1.1 seconds had passed before the replacement, so 1.9 on the clock lies about 0.8 into the
    // one-second fade, in its second half.
    h.advanceTo(0.8 + 1.1);  // the new scene shows, still fading in
    ASSERT_TRUE(h.engine.director().isInTransition());
    h.down(1, 1);
    h.move(2, 2);
    h.up(2, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"second:began", "second:ended", "second:began", "second:moved",
                                             "second:ended"}));
    h.advance(0.5);
    EXPECT_FALSE(h.engine.director().isInTransition());
    h.tap(1, 1);
    // Five entries so far, and the tap after the fade adds a began and an ended.
    EXPECT_EQ(log.size(), 7u);
    EXPECT_EQ(keysHeard.size(), 1u);
}

// A finger that went down on the old scene does not follow it out: its moves and lift reach
// nobody, and the next touch goes to the new scene.
TEST(Events, ATouchBegunOnTheOutgoingSceneEndsWithIt) {
    test::Harness h;
    auto* first = h.launch(createNode<FirstLayer>());
    h.advance(1.1);
    std::vector<std::string> log;
    listen(first, {&log, "first"});
    h.down(5, 5);
    auto second = createNode<SecondLayer>();
    listen(second.get(), {&log, "second"});
    h.engine.director().replaceScene(Scene::createWith(std::move(second)), 1.0);
    h.move(6, 6);
    h.up(6, 6);
    // The old listener gets no ended either, so a handler can't count on hearing the end of each
    // touch it claimed. The new scene stays silent because it never heard this finger go down.
    EXPECT_EQ(log, (std::vector<std::string>{"first:began"}));
    h.tap(7, 7);
    EXPECT_EQ(log, (std::vector<std::string>{"first:began", "second:began", "second:ended"}));
}

// Touch 2 goes down while touch 1 is held, so neither its start nor its end is reported. All four
// events are posted before the one frame that delivers them.
TEST(Events, OneTouchAtATimeAndLateListenersWaitForTheNextEvent) {
    test::Harness h;
    auto* layer = h.launch(createNode<FirstLayer>());
    std::vector<std::string> log;
    auto t = TouchListener::create();
    t->onTouchBegan = [&](Touch* touch) {
        log.push_back("began " + std::to_string(touch->getId()));
        // Added while this touch is being delivered: must not hear it.
        listen(layer->addChild(Node::create(), 10), {&log, "late"});
        return true;
    };
    t->onTouchEnded = [&](Touch* touch) { log.push_back("ended " + std::to_string(touch->getId())); };
    h.engine.events().addListener(std::move(t), layer);
    h.engine.postTouch(TouchPhase::Began, 1, {5, 5});
    h.engine.postTouch(TouchPhase::Began, 2, {6, 6});
    h.engine.postTouch(TouchPhase::Ended, 2, {6, 6});
    h.engine.postTouch(TouchPhase::Ended, 1, {5, 5});
    h.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"began 1", "ended 1"}));
    log.clear();
    h.tap(1, 1);
    ASSERT_FALSE(log.empty());
    // The late child has z 10 and is drawn after the layer, so it now hears first. Just the front
    // entry is compared, because the layer's own handler may run again and add another listener.
    EXPECT_EQ(log.front(), "late:began");
}

TEST(Events, AListenerDiesWithItsNode) {
    test::Harness h;
    auto* layer = h.launch(createNode<FirstLayer>());
    std::vector<std::string> log;
    Node* n = layer->addChild(Node::create());
    listen(n, {&log, "n"});
    n->removeFromParent();
    h.tap(1, 1);
    EXPECT_TRUE(log.empty());
    // The count shows that the listener was released, not merely kept quiet.
    EXPECT_EQ(h.engine.counts().listeners, 0u);
}

TEST(Events, AHandlerThatReplacesTheSceneStopsTheWalkOverTheOldScene) {
    test::Harness h;
    auto* layer = h.launch(createNode<FirstLayer>());
    std::vector<std::string> log;
    Node* front = layer->addChild(Node::create(), 2);
    Node* back = layer->addChild(Node::create(), 1);
    auto t = TouchListener::create();
    t->onTouchBegan = [&](Touch*) {
        log.push_back("front:began");
        // Duration 0 means no fade: the old scene is destroyed at the end of the frame, while this
        // handler, which belongs to it, still has to return normally.
        h.engine.director().replaceScene(Scene::createWith(createNode<SecondLayer>()), 0);
        return true;
    };
    h.engine.events().addListener(std::move(t), front);
    listen(back, {&log, "back"});
    h.tap(5, 5);
    h.advance(0.1);
    // The old scene is gone: its other listener never heard the touch, nothing was touched after free.
    EXPECT_EQ(log, (std::vector<std::string>{"front:began"}));
    EXPECT_EQ(h.sceneName(), "SecondLayer");
}

// The design stretches over the game's area: the whole of a wide window, a band of the
// default window's shape across a tall or square one. A touch at the area's corners lands on
// the design's corners; one in a band lands outside the design, where nothing hears it.
TEST(Events, WindowPointsStretchOntoTheGamesArea) {
    struct Case {
        float w, h;
        Rect area;  // window pixels, origin top left
    };
    for (const Case& c : {Case{1280, 720, {0, 0, 1280, 720}}, Case{1024, 768, {0, 0, 1024, 768}},
                          Case{720, 1280, {0, 437, 720, 405}}, Case{390, 844, {0, 312, 390, 219}},
                          Case{600, 600, {0, 131, 600, 338}}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        test::Harness h;
        View* view = h.engine.director().getView();
        view->setFrameSize({c.w, c.h});
        EXPECT_EQ(view->getArea().origin.y, c.area.origin.y);
        EXPECT_EQ(view->getArea().size.width, c.area.size.width);
        EXPECT_EQ(view->getArea().size.height, c.area.size.height);
        EXPECT_EQ(view->getFrameSize().height, c.area.size.height);  // what a launch lays out for
        EXPECT_EQ(view->getWindowSize().height, c.h);
        auto* layer = h.launch(createNode<FirstLayer>());
        std::vector<Vec2> heard;
        auto t = TouchListener::create();
        t->onTouchBegan = [&](Touch* touch) {
            heard.push_back(touch->getLocation());
            return false;
        };
        h.engine.events().addListener(std::move(t), layer);
        const float top = c.area.minY(), bottom = c.area.maxY();
        for (Vec2 px : {Vec2{c.w, top}, Vec2{0, bottom}}) {
            h.engine.postTouchInWindow(TouchPhase::Began, 0, px);
            h.engine.postTouchInWindow(TouchPhase::Ended, 0, px);
            h.frame();
        }
        ASSERT_EQ(heard.size(), 2u);
        EXPECT_FLOAT_EQ(heard[0].x, 1024);
        EXPECT_FLOAT_EQ(heard[0].y, 768);
        EXPECT_FLOAT_EQ(heard[1].x, 0);
        EXPECT_FLOAT_EQ(heard[1].y, 0);
        // The window's own top edge: in a band that is above the design.
        EXPECT_EQ(view->windowToDesign({0, 0}).y > 768.5f, top > 0);
        const Vec2 back = view->designToWindow({1024, 768});
        EXPECT_FLOAT_EQ(back.x, c.w);
        EXPECT_FLOAT_EQ(back.y, top);
    }
}

// A handler that posts input (a key that presses a button posts a tap) is heard in the same
// frame, after what came before it; a handler that kept posting would not hold the frame up.
TEST(Events, InputPostedByAHandlerIsHeardInTheSameFrame) {
    test::Harness h;
    auto* layer = h.launch(createNode<FirstLayer>());
    std::vector<std::string> log;
    listen(layer, {&log, "layer"});
    auto keys = KeyListener::create();
    keys->onKeyPressed = [&](KeyCode k) {
        log.push_back("key");
        Engine::current().postTouch(TouchPhase::Began, 7, {5, 5});
        Engine::current().postTouch(TouchPhase::Ended, 7, {5, 5});
        if (k == KeyCode::Tab) Engine::current().postKey(true, KeyCode::Tab);  // posts itself again
    };
    Engine::current().events().addListener(std::move(keys), layer);
    h.engine.postKey(true, KeyCode::Enter);
    h.frame();
    EXPECT_EQ(log, (std::vector<std::string>{"key", "layer:began", "layer:ended"}));
    log.clear();
    h.engine.postKey(true, KeyCode::Tab);
    h.frame();
    EXPECT_EQ(std::count(log.begin(), log.end(), "key"), 4);  // four rounds in a frame, the rest later
    log.clear();
    h.frame();
    EXPECT_FALSE(log.empty());
}
