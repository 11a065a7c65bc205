#include <gtest/gtest.h>

#include <algorithm>

#include "Harness.h"
#include "eng/Actions.h"
#include "eng/Layer.h"
#include "eng/Sprite.h"

using namespace eng;

namespace {
class FirstLayer : public Layer {};
class SecondLayer : public Layer {};
class ThirdLayer : public Layer {};
}  // namespace

TEST(Director, ReplacingFadesThroughBlackAndStartsTheNewSceneAtOnce) {
    test::Harness h;
    auto* first = h.launch(createNode<FirstLayer>());
    first->addChild(Sprite::create("old.png"));
    h.frame();
    int oldFired = 0, newFired = 0;
    first->schedule([&] { ++oldFired; }, 0.05, "old");
    auto second = createNode<SecondLayer>();
    second->addChild(Sprite::create("new.png"));
    second->schedule([&] { ++newFired; }, 0.05, "new");
    NodeRef oldRef = first->ref();
    h.engine.director().replaceScene(Scene::createWith(std::move(second)));
    EXPECT_EQ(h.sceneName(), "SecondLayer");
    EXPECT_EQ(h.scenes, (std::vector<std::string>{"FirstLayer", "SecondLayer"}));

    struct Probe {
        double at;
        const char* shows;
        int black;  // overlay opacity
    };
    double t = 0;
    for (const Probe& p : {Probe{0.25, "old.png", 128}, Probe{0.75, "new.png", 128}}) {
        h.renderer.clearFrame();
        h.advance(p.at - t);
        t = p.at;
        ASSERT_FALSE(h.renderer.drawn.empty());
        EXPECT_EQ(h.renderer.drawn.back(), p.shows);
        EXPECT_NEAR(h.renderer.fills.back().a, p.black, 6);
    }
    EXPECT_TRUE(oldRef);
    h.advance(0.3);
    EXPECT_FALSE(oldRef);  // destroyed when the fade ended
    EXPECT_FALSE(h.engine.director().isInTransition());
    EXPECT_EQ(oldFired, 0);
    EXPECT_GT(newFired, 15);
}

TEST(Director, AReplacementAskedForByAFrozenSceneIsIgnoredBeforeItsSceneIsBuilt) {
    test::Harness h;
    auto* first = h.launch(createNode<FirstLayer>());
    int thirdsBuilt = 0;
    // The old scene's callback replaces the scene in the same frame the new scene took over:
    // once with a scene made beforehand, once with a maker, which is never called.
    first->runAction(act::sequence(act::delay(0.1), act::call([&] {
        h.engine.director().replaceScene(Scene::createWith(createNode<SecondLayer>()));
        h.engine.director().replaceScene(Scene::createWith(createNode<ThirdLayer>()));
        h.engine.director().replaceScene([&] {
            ++thirdsBuilt;
            return Scene::createWith(createNode<ThirdLayer>());
        });
    })));
    h.advance(0.2);
    EXPECT_EQ(h.sceneName(), "SecondLayer");
    h.advance(2);
    EXPECT_EQ(h.scenes.back(), "SecondLayer");
    EXPECT_EQ(thirdsBuilt, 0);
}

TEST(Director, AGateHoldsTheNextSceneUnbuiltWhileTheRunningOnePlaysOn) {
    test::Harness h;
    auto* first = h.launch(createNode<FirstLayer>());
    bool open = false;
    std::vector<std::string> askedWith;
    h.engine.director().setSceneGate([&](const Scene& running) {
        askedWith.push_back(Director::sceneName(running));
        return open;
    });
    int built = 0, ticks = 0;
    first->schedule([&] { ++ticks; }, 0.1, "tick");
    // Asked for twice while held: the later wish is the one kept.
    h.engine.director().replaceScene([&] { ++built; return Scene::createWith(createNode<SecondLayer>()); });
    h.engine.director().replaceScene([&] { ++built; return Scene::createWith(createNode<ThirdLayer>()); });
    h.advance(1);
    EXPECT_EQ(h.sceneName(), "FirstLayer");
    EXPECT_EQ(built, 0);
    EXPECT_GE(ticks, 9);  // the running scene goes on
    EXPECT_TRUE(h.engine.director().isHoldingReplacement());
    EXPECT_EQ(askedWith.front(), "FirstLayer");
    // Paused, nothing moves on, open or not.
    open = true;
    h.engine.director().pause();
    h.advance(0.5);
    EXPECT_EQ(built, 0);
    h.engine.director().resume();
    h.frame();
    EXPECT_EQ(built, 1);
    EXPECT_EQ(h.sceneName(), "ThirdLayer");
    EXPECT_FALSE(h.engine.director().isHoldingReplacement());
    // Open, a replacement goes through at once, as with no gate.
    h.engine.director().replaceScene([&] { ++built; return Scene::createWith(createNode<SecondLayer>()); });
    EXPECT_EQ(h.sceneName(), "SecondLayer");
    h.engine.director().setSceneGate(nullptr);
}

TEST(Director, ReplacingFromInsideACallbackIsSafe) {
    test::Harness h;
    auto* first = h.launch(createNode<FirstLayer>());
    Node* n = first->addChild(Node::create());
    n->runAction(act::sequence(act::call([&] {
        h.engine.director().replaceScene(Scene::createWith(createNode<SecondLayer>()), 0);
        n->setPosition(5, 5);  // the old scene is still alive until the frame ends
    })));
    h.advance(0.1);
    EXPECT_EQ(h.sceneName(), "SecondLayer");
    EXPECT_EQ(h.engine.counts().actions, 0u);
}

TEST(Director, WindowCoordinatesStretchOverTheDesignArea) {
    View v("w", {1280, 720});
    v.setDesignResolutionSize(1024, 768, ResolutionPolicy::ExactFit);
    const Vec2 d = v.windowToDesign({640, 0});
    EXPECT_FLOAT_EQ(d.x, 512);
    EXPECT_FLOAT_EQ(d.y, 768);
    const Vec2 w = v.designToWindow({1024, 0});
    EXPECT_FLOAT_EQ(w.x, 1280);
    EXPECT_FLOAT_EQ(w.y, 720);
}

TEST(Director, AGoneSceneTakesItsPicturesAlongButNotWhatTheNextOnePrepared) {
    test::Harness h;
    TextureCache& cache = h.engine.textures();
    auto* first = h.launch(createNode<FirstLayer>());
    first->addChild(Sprite::create("old.png"));
    first->addChild(Sprite::create("shared.png"));
    auto second = createNode<SecondLayer>();
    second->addChild(Sprite::create("new.png"));
    second->addChild(Sprite::create("shared.png"));
    h.engine.director().replaceScene(Scene::createWith(std::move(second)));
    cache.prepare({"ahead.png"});
    h.advance(0.9);
    EXPECT_TRUE(cache.contains("old.png"));  // still fading out
    h.advance(0.2);
    EXPECT_FALSE(cache.contains("old.png"));
    for (const char* kept : {"shared.png", "new.png", "ahead.png"}) EXPECT_TRUE(cache.contains(kept)) << kept;
    // The scene after that shows none of them: what nothing holds goes, prepared or not.
    h.engine.director().replaceScene(Scene::createWith(createNode<ThirdLayer>()), 0);
    h.frame();
    EXPECT_EQ(cache.size(), 0u);
}

TEST(Director, AGoneScenesPicturesStayWithinTheIdleBudgetTheLatestUsedFirst) {
    test::Harness h;
    TextureCache& cache = h.engine.textures();
    const size_t picture = 100 * 80 * 4;  // the harness's pictures
    cache.setIdleBudget(2 * picture + picture / 2);
    auto* first = h.launch(createNode<FirstLayer>());
    for (const char* f : {"a.png", "b.png", "c.png"}) first->addChild(Sprite::create(f));
    cache.get("a.png");  // a was looked at last, then c, then b
    h.engine.director().replaceScene(Scene::createWith(createNode<SecondLayer>()), 0);
    h.frame();
    EXPECT_TRUE(cache.contains("a.png"));
    EXPECT_TRUE(cache.contains("c.png"));
    EXPECT_FALSE(cache.contains("b.png"));
    // With no budget, what nothing holds goes at once.
    cache.setIdleBudget(0);
    h.engine.director().replaceScene(Scene::createWith(createNode<ThirdLayer>()), 0);
    h.frame();
    EXPECT_EQ(cache.size(), 0u);
}

// The budget bounds everything the cache keeps: while a scene is made over the running one, the
// idle pictures give way to the new scene's, and what a scene holds stays whatever the budget.
TEST(Director, IdlePicturesMakeRoomForASceneBeingMadeOverTheRunningOne) {
    test::Harness h;
    TextureCache& cache = h.engine.textures();
    const size_t picture = 100 * 80 * 4;
    cache.setIdleBudget(10 * picture);
    auto* first = h.launch(createNode<FirstLayer>());
    for (const char* f : {"a.png", "b.png"}) first->addChild(Sprite::create(f));
    auto second = createNode<SecondLayer>();
    second->addChild(Sprite::create("c.png"));
    h.engine.director().replaceScene(Scene::createWith(std::move(second)), 0);
    h.frame();
    ASSERT_TRUE(cache.contains("a.png") && cache.contains("b.png"));  // idle, within the idle budget

    cache.setBudget(4 * picture);
    auto third = createNode<ThirdLayer>();
    struct Step {
        const char* loads;
        std::vector<const char*> idleLeft;  // before it loads, c and the third scene's so far are held
    };
    for (const Step& step : {Step{"d.png", {"a.png", "b.png"}}, Step{"e.png", {"a.png", "b.png"}},
                             Step{"f.png", {"b.png"}}, Step{"g.png", {}}}) {
        third->addChild(Sprite::create(step.loads));
        for (const char* f : {"a.png", "b.png"}) {
            const bool left = std::find(step.idleLeft.begin(), step.idleLeft.end(), std::string(f)) != step.idleLeft.end();
            EXPECT_EQ(cache.contains(f), left) << f << " after " << step.loads;
        }
    }
    for (const char* held : {"c.png", "d.png", "e.png", "f.png", "g.png"}) EXPECT_TRUE(cache.contains(held)) << held;
    // Once the second scene has gone, its picture is idle with no room left, the idle budget
    // notwithstanding.
    h.engine.director().replaceScene(Scene::createWith(std::move(third)), 0);
    h.frame();
    EXPECT_FALSE(cache.contains("c.png"));
    EXPECT_EQ(cache.size(), 4u);
}

