/*
 * Checks nodes against positions worked out by hand, with y pointing up, and against the list of
 * pictures the harness's renderer recorded. Geometry and drawing order are tested on loose nodes
 * without a running scene; the lifetime test launches a layer and runs a frame, since destruction
 * happens at the frame's end.
 */
#include <gtest/gtest.h>

#include "Harness.h"
#include "eng/Actions.h"
#include "eng/Layer.h"
#include "eng/Sprite.h"

using namespace eng;

namespace {
// Compares with a tolerance because rotation and scaling leave small float errors.
void expectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
}
}  // namespace

TEST(Node, TransformRotatesClockwiseAndScalesAboutTheAnchor) {
    test::Harness h;
    auto n = Node::create();
    n->setContentSize({100, 50});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(200, 300);
    // The anchor of a 100 by 50 node is its local point (50, 25), and that point lands on the
    // node's position.
    expectNear(n->convertToWorldSpace({50, 25}), {200, 300});
    n->setRotation(90);  // clockwise: local +x points down the screen
    expectNear(n->convertToWorldSpace({60, 25}), {200, 290});
    n->setRotation(0);
    n->setScale(2, 0.5f);
    // The corner is (50, 25) away from the anchor; scaled by 2 and 0.5 that is (100, 12.5), added
    // to (200, 300).
    expectNear(n->convertToWorldSpace({100, 50}), {300, 312.5f});
    const Rect box = n->getBoundingBox();
    EXPECT_FLOAT_EQ(box.size.width, 200);
    EXPECT_FLOAT_EQ(box.size.height, 25);
    expectNear(n->convertToNodeSpace({300, 312.5f}), {100, 50});
}

TEST(Node, LayerSqueezesTowardsTheCentreLineWhileKeepingItsCorner) {
    test::Harness h;
    auto layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), (Size{1024, 768}));
    layer->setScaleX(0.8f);
    // The left edge moves in by a tenth of the width, the centre stays.
    expectNear(layer->convertToWorldSpace({0, 0}), {102.4f, 0});
    expectNear(layer->convertToWorldSpace({512, 384}), {512, 384});
    // Position names the unscaled corner, so this moves nothing. The right edge sits at 512 + 512
    // * 0.8 = 921.6.
    layer->setPosition(0, 0);
    expectNear(layer->convertToWorldSpace({1024, 768}), {921.6f, 768});
}

// Edges belong to the box on all four sides, so 10 and 30 are both inside.
TEST(Node, BoundingBoxContainmentAndIntersection) {
    const Rect box{10, 10, 20, 20};
    struct Case {
        Vec2 p;
        bool inside;
    };
    for (const Case& c : {Case{{10, 10}, true}, Case{{30, 30}, true}, Case{{20, 20}, true},
                          Case{{9.9f, 20}, false}, Case{{30.1f, 20}, false}})
        EXPECT_EQ(box.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
    // A box without width holds no point, not even one on its own edge.
    EXPECT_FALSE((Rect{10, 10, 0, 20}).containsPoint({10, 15}));
    EXPECT_TRUE(box.intersectsRect({30, 30, 5, 5}));  // touching corners count
    EXPECT_FALSE(box.intersectsRect({30.5f, 30, 5, 5}));
}

TEST(Node, DrawingOrderFollowsZThenArrivalWithNegativeZBeforeTheParent) {
    test::Harness h;
    auto root = Sprite::create("parent.png");
    root->addChild(Sprite::create("late-z1.png"), 1);
    root->addChild(Sprite::create("back.png"), -1);
    root->addChild(Sprite::create("first-z1.png"), 1);
    // Zero still draws after the parent, since just negative z goes behind it, but now before the
    // sibling at z 1 that was added earlier.
    root->getChildren().back()->setLocalZOrder(0);  // z1 added last, moved to z 0
    auto* hidden = root->addChild(Sprite::create("hidden.png"), 2);
    hidden->addChild(Sprite::create("hidden-child.png"));
    // Hiding a node leaves out its whole subtree, so the child is missing from the list too.
    hidden->setVisible(false);
    root->visit(h.renderer, Affine{});
    EXPECT_EQ(h.renderer.drawn, (std::vector<std::string>{"back.png", "parent.png", "first-z1.png", "late-z1.png"}));
}

TEST(Node, RemovedNodeStaysAliveUntilTheEndOfTheFrameAndRefsTurnNull) {
    test::Harness h;
    auto* layer = h.launch(Layer::create());
    auto* child = layer->addChild(Node::create());
    // The ref doesn't keep the node alive. After the frame below the raw child pointer dangles,
    // and the ref is the one to ask.
    NodeRef ref = child->ref();
    bool ranAfterRemoval = false;
    child->runAction(act::sequence(act::call([&] {
        child->removeFromParent();
        // Still safe to touch: destruction waits for the end of the frame.
        child->setPosition(1, 1);
        ranAfterRemoval = true;
    })));
    h.frame();
    EXPECT_TRUE(ranAfterRemoval);
    EXPECT_FALSE(ref);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST(Node, MissingPictureIsAPlaceholderReportedOnce) {
    test::Harness h;
    // Set before the first sprite is made, because making it looks up the picture.
    h.loader->missing = {"gone.png"};
    auto a = Sprite::create("gone.png");
    auto b = Sprite::create("gone.png");
    ASSERT_NE(a->getTexture(), nullptr);
    EXPECT_TRUE(a->getTexture()->isPlaceholder());
    EXPECT_EQ(a->getContentSize(), (Size{64, 64}));
    // Two sprites ask for the same missing file, yet one log line names it.
    EXPECT_EQ(std::count_if(h.logs.begin(), h.logs.end(),
                            [](const std::string& l) { return l.find("gone.png") != std::string::npos; }),
              1);
    // Forgetting the cache does not take pictures away from sprites.
    h.engine.textures().removeAllTextures();
    auto c = Sprite::create("real.png");
    c->setTexture("other.png");
    EXPECT_EQ(c->getFileName(), "other.png");
    EXPECT_EQ(c->getContentSize(), (Size{100, 80}));
}
