#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Harness.h"
#include "eng/DrawNode.h"
#include "eng/Label.h"
#include "eng/Layer.h"
#include "eng/ParticleSystem.h"
#include "eng/RenderTexture.h"
#include "eng/ScrollView.h"
#include "eng/Sprite.h"

using namespace eng;

namespace {

// A 400-unit view onto a 1200-unit strip that scrolls sideways.
ScrollView* horizontalStrip(test::Harness& h) {
    auto* layer = h.launch(Layer::create());
    auto* sv = layer->addChild(ScrollView::create({400, 200}));
    sv->setDirection(ScrollView::Direction::Horizontal);
    sv->setContentSize({1200, 200});
    return sv;
}

}  // namespace

TEST(Label, EveryCharacterIsALetterNodeLaidOutInLines) {
    test::Harness h;
    auto l = Label::createWithTTF("ab\nc", "missing.ttf", 20);  // placeholder font: 12 wide, 24 high
    ASSERT_EQ(l->getStringLength(), 4);
    EXPECT_EQ(l->getContentSize(), (Size{24, 48}));
    EXPECT_GT(l->getLetter(1)->getPositionX(), l->getLetter(0)->getPositionX());
    EXPECT_LT(l->getLetter(3)->getPositionY(), l->getLetter(0)->getPositionY());
    EXPECT_EQ(l->getLetter(4), nullptr);
    l->setDimensions(100, 100);
    l->setAlignment(TextHAlign::Right, TextVAlign::Bottom);
    EXPECT_EQ(l->getContentSize(), (Size{100, 100}));
    EXPECT_NEAR(l->getLetter(3)->getPositionX(), 94, 1e-3);  // "c" ends at the right edge
    l->setString("héllo");
    EXPECT_EQ(l->getStringLength(), 5);
}

// Every glyph a picture named after its character, its shadow that name and "~".
class NamedGlyphs : public Font {
public:
    Glyph glyph(char32_t c) override {
        Glyph g;
        g.advance = 10;
        g.size = {10, 20};
        if (c != U' ') g.texture = std::make_shared<Texture>(std::string(1, static_cast<char>(c)), 10, 20);
        return g;
    }
    std::shared_ptr<Texture> shadowGlyph(char32_t c, int) override {
        if (c == U' ') return nullptr;
        return std::make_shared<Texture>(std::string(1, static_cast<char>(c)) + "~", 10, 20);
    }
    float kerning(char32_t, char32_t) override { return 0; }
    float lineHeight() const override { return 20; }
    float ascent() const override { return 16; }
};

TEST(Label, AShadowedLabelDrawsAllItsShadowsThenItsLetters) {
    test::Harness h;
    h.loader->font = std::make_shared<NamedGlyphs>();
    auto* layer = h.launch(Layer::create());
    auto* plain = layer->addChild(Label::createWithTTF("xy", "f.ttf", 20));
    auto* l = layer->addChild(Label::createWithTTF("ab c", "f.ttf", 20));
    l->enableShadow({0, 0, 0, 255}, {3, -4}, 1);
    l->getLetter(1)->setVisible(false);  // a hidden letter takes its shadow with it
    l->addChild(Sprite::create("badge.png"), -1);
    l->addChild(Sprite::create("star.png"), 1);
    l->getLetter(3)->setOpacity(128);
    h.renderer.clearFrame();
    h.frame();
    EXPECT_EQ(h.renderer.drawn,
              (std::vector<std::string>{"x", "y", "badge.png", "a~", "c~", "a", "c", "star.png"}));
    EXPECT_EQ(h.renderer.colors[4].a, 128);  // the shadow fades with its letter
    // Text set later brings its shadows; a label without one draws none.
    l->setString("d");
    plain->setString("e");
    h.renderer.clearFrame();
    h.frame();
    EXPECT_EQ(h.renderer.drawn, (std::vector<std::string>{"e", "badge.png", "d~", "d", "star.png"}));
}

TEST(Particles, EmitAtTheRateOfMaxOverLifeAndStopAfterTheDuration) {
    test::Harness h;
    auto* layer = h.launch(Layer::create());
    auto* ps = layer->addChild(ParticleSystem::create("burst.plist"));  // 50 over 0.5 s, for 0.2 s
    h.advance(0.1);
    EXPECT_NEAR(ps->getParticleCount(), 10, 2);
    h.advance(0.15);
    EXPECT_FALSE(ps->isActive());
    h.advance(1);
    EXPECT_EQ(ps->getParticleCount(), 0);

    h.loader->missing = {"none.plist"};
    auto* none = layer->addChild(ParticleSystem::create("none.plist"));
    h.advance(0.5);
    EXPECT_EQ(none->getParticleCount(), 0);
}

TEST(ScrollView, DragMovesTheStripWithinItsEndsAndSettlesBack) {
    test::Harness h;
    ScrollView* sv = horizontalStrip(h);
    EXPECT_EQ(sv->minContainerOffset().x, -800);
    h.down(300, 100);
    h.move(200, 110);
    EXPECT_FLOAT_EQ(sv->getContentOffset().x, -100);
    EXPECT_FLOAT_EQ(sv->getContentOffset().y, 0);
    h.move(400, 100);  // past the left end: half as far
    EXPECT_FLOAT_EQ(sv->getContentOffset().x, 50);
    h.up(400, 100);
    h.advance(2);
    EXPECT_FLOAT_EQ(sv->getContentOffset().x, 0);
    sv->setContentOffsetInDuration({-500, 0}, 0.5);
    h.advance(0.6);
    EXPECT_FLOAT_EQ(sv->getContentOffset().x, -500);
    h.renderer.clearFrame();
    h.frame();
    EXPECT_EQ(h.renderer.clips, 0);  // every clip pushed is popped
}

TEST(Capture, SavesIntoTheWritableFolderOnlyAndSaysWhyNot) {
    test::Harness h;
    auto* layer = h.launch(Layer::create());
    auto* d = layer->addChild(DrawNode::create(4));
    d->drawLine({0, 0}, {100, 0}, {255, 0, 0, 255});
    auto rt = RenderTexture::create(1024, 768);
    rt->begin();
    rt->visit(*layer);
    rt->end();
    EXPECT_EQ(h.renderer.triangles, 2u);
    EXPECT_FALSE(rt->saveToFile("shot.png"));  // no writable folder yet
    h.engine.setWritablePath("/tmp/zuva-test");
    EXPECT_FALSE(rt->saveToFile("../escape.png"));
    EXPECT_TRUE(rt->saveToFile("shot.png"));
    EXPECT_EQ(h.renderer.saved, (std::vector<std::string>{"/tmp/zuva-test/shot.png"}));
}

// A touch from far outside the screen (a driver's drag to x = 3e38) once turned the strip's
// position into NaN, after which nothing on it could be touched again.
TEST(ScrollView, FarOffTouchesNeverMakeThePositionNonFinite) {
    test::Harness h;
    auto* layer = h.launch(Layer::create());
    auto* sv = layer->addChild(ScrollView::create({400, 200}));
    sv->setDirection(ScrollView::Direction::Horizontal);
    sv->setContentSize({1200, 200});
    for (const float far : {3e38f, -3e38f, std::numeric_limits<float>::infinity()}) {
        h.down(300, 100);
        h.move(far, 100);
        h.move(-far, 100);
        h.up(-far, 100);
        h.advance(3);
        const float x = sv->getContentOffset().x;
        EXPECT_TRUE(std::isfinite(x)) << far;
        EXPECT_GE(x, sv->minContainerOffset().x) << far;
        EXPECT_LE(x, 0) << far;
    }
    sv->setContentOffset({0, 0}, false);
    h.down(300, 100);
    h.move(200, 100);  // and it still follows a finger
    EXPECT_FLOAT_EQ(sv->getContentOffset().x, -100);
}

TEST(ScrollView, AFlingGlidesOnAndComesToRestInsideTheContent) {
    test::Harness h;
    ScrollView* sv = horizontalStrip(h);
    struct Case {
        float from, to;  // a quick flick, four frames long
    };
    for (const Case c : {Case{350, 150}, Case{50, 390}}) {
        h.down(c.from, 100);
        for (int i = 1; i <= 4; ++i) h.move(c.from + (c.to - c.from) * static_cast<float>(i) / 4, 100);
        const float released = sv->getContentOffset().x;
        h.up(c.to, 100);
        h.advance(0.2);
        EXPECT_NE(sv->getContentOffset().x, released);  // it glides on after the finger leaves
        h.advance(4);
        EXPECT_FALSE(sv->isMoving());
        EXPECT_GE(sv->getContentOffset().x, sv->minContainerOffset().x);
        EXPECT_LE(sv->getContentOffset().x, sv->maxContainerOffset().x);
    }
}

// The speed a fling leaves with is that of its last moments: a finger that slowed or rested
// before lifting leaves the strip where it is, however fast it moved before.
TEST(ScrollView, AFingerThatRestsBeforeLiftingLeavesNoGlide) {
    test::Harness h;
    ScrollView* sv = horizontalStrip(h);
    struct Case {
        double rest;  // seconds between the last move and the lift
        bool glides;
    };
    for (const Case c : {Case{2, false}, Case{0.5, false}, Case{0.15, false}, Case{0, true}}) {
        sv->setContentOffset({-400, 0});
        h.down(350, 100);
        for (int i = 1; i <= 4; ++i) h.move(350 - 50.f * static_cast<float>(i), 100);
        h.advance(c.rest);
        const float released = sv->getContentOffset().x;
        h.up(150, 100);
        h.advance(2);
        EXPECT_EQ(sv->getContentOffset().x != released, c.glides) << "rest " << c.rest;
        EXPECT_FALSE(sv->isMoving());
    }
}
