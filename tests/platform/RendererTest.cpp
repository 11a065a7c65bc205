#include <cmath>

#include "Fixture.h"
#include "eng/DrawNode.h"
#include "eng/RenderTexture.h"
#include "eng/Scene.h"
#include "eng/ScrollView.h"

namespace {

constexpr eng::Color4B kRed{255, 0, 0, 255};
constexpr eng::Color4B kBlack{0, 0, 0, 255};

using RendererTest = PlatformFixture;

TEST_F(RendererTest, SpriteLandsOnItsPixelsInWindowsOfAnySize) {
    for (auto [w, h] : {std::pair{1024, 768}, std::pair{1280, 720}}) {
        start(w, h);
        auto* s = layer()->addChild(eng::Sprite::createWithTexture(solid(kRed, 100, 50)));
        s->setKeepsProportions(false);  // the quad itself, stretched with the design space
        s->setPosition(200, 100);  // centre; covers x 150..250, y 75..125 in design units
        draw();
        EXPECT_TRUE(near(atDesign(152, 77), kRed)) << w;
        EXPECT_TRUE(near(atDesign(248, 123), kRed)) << w;
        EXPECT_TRUE(near(atDesign(200, 100), kRed)) << w;
        EXPECT_EQ(atDesign(146, 100), kBlack) << w;
        EXPECT_EQ(atDesign(254, 100), kBlack) << w;
        EXPECT_EQ(atDesign(200, 129), kBlack) << w;
        EXPECT_EQ(atDesign(200, 71), kBlack) << w;
        s->removeFromParent();
    }
}

// A tall window shows the landscape design whole in a band across its middle: a picture
// reaching past the design's corner is cut at the band's edge, the bands stay black.
TEST_F(RendererTest, ATallWindowDrawsTheDesignInABandAndNothingInTheBands) {
    for (const auto& shape : {std::pair{720, 1280}, std::pair{390, 844}}) {
        const int w = shape.first, h = shape.second;
        start(w, h);
        const eng::Rect area = eng::landscapeArea({static_cast<float>(w), static_cast<float>(h)});
        const int top = static_cast<int>(area.minY()), bottom = static_cast<int>(area.maxY());
        auto* backdrop = layer()->addChild(eng::Sprite::createWithTexture(solid(eng::Color4B::green(), 64, 48)));
        backdrop->setKeepsProportions(false);
        backdrop->setScale(16);
        backdrop->setPosition(512, 384);
        auto* corner = layer()->addChild(eng::Sprite::createWithTexture(solid(kRed, 200, 200)));
        corner->setPosition(0, 768);  // three quarters outside the design, above and to the left
        draw();
        int drawnInBands = 0;
        for (int y = 0; y < h; ++y) {
            if (y >= top && y < bottom) continue;
            for (int x = 0; x < w; ++x) drawnInBands += !(at(x, y) == kBlack);
        }
        EXPECT_EQ(drawnInBands, 0) << w << "x" << h;
        EXPECT_TRUE(near(at(2, top + 2), kRed)) << w << "x" << h;
        EXPECT_TRUE(near(at(w / 2, (top + bottom) / 2), eng::Color4B::green())) << w << "x" << h;
        EXPECT_TRUE(near(at(w - 2, bottom - 2), eng::Color4B::green())) << w << "x" << h;
        backdrop->removeFromParent();
        corner->removeFromParent();
    }
}

// A round picture stays round on every window shape, in a layer squeezed to 0.8 as the
// activities are, while a backdrop told to stretch fills its stretched box.
TEST_F(RendererTest, PicturesKeepTheirProportionsOnEveryWindowShape) {
    for (const auto& shape : {std::pair{1280, 720}, std::pair{1280, 800}, std::pair{1024, 768}}) {
        const int w = shape.first, h = shape.second;  // plain names: clang 14 cannot capture bindings
        start(w, h);
        layer()->setScaleX(0.8f);
        auto* disc = layer()->addChild(eng::Sprite::createWithTexture(solid(kRed, 100, 100)));
        disc->setPosition(512, 384);
        auto* backdrop = layer()->addChild(eng::Sprite::createWithTexture(solid(eng::Color4B::green(), 100, 100)));
        backdrop->setKeepsProportions(false);
        backdrop->setPosition(200, 200);
        draw();
        auto extent = [&](eng::Color4B c, int cx, int cy) {
            int x0 = cx, x1 = cx, y0 = cy, y1 = cy;
            while (x0 > 0 && near(at(x0 - 1, cy), c)) --x0;
            while (x1 < w - 1 && near(at(x1 + 1, cy), c)) ++x1;
            while (y0 > 0 && near(at(cx, y0 - 1), c)) --y0;
            while (y1 < h - 1 && near(at(cx, y1 + 1), c)) ++y1;
            return std::pair{x1 - x0 + 1, y1 - y0 + 1};
        };
        const auto [dw, dh] = extent(kRed, w / 2, h / 2);
        EXPECT_NEAR(dw, dh, 1) << w << "x" << h;
        // Never larger than its place in either direction: 100 units squeezed across, 100 up.
        EXPECT_LE(dw, std::lround(100 * 0.8 * w / 1024.0) + 1);
        EXPECT_LE(dh, std::lround(100.0 * h / 768) + 1);
        const auto [bw, bh] = extent(eng::Color4B::green(), static_cast<int>((512 + (200 - 512) * 0.8) * w / 1024),
                                     h - 200 * h / 768);
        EXPECT_NEAR(bw, 100 * 0.8 * w / 1024.0, 2);
        EXPECT_NEAR(bh, 100.0 * h / 768, 2);
        // The box that hit tests use is the layout's, not the drawn picture's.
        EXPECT_EQ(disc->getBoundingBox().size, (eng::Size{100, 100}));
        disc->removeFromParent();
        backdrop->removeFromParent();
        layer()->setScaleX(1);
    }
}

TEST_F(RendererTest, ColourAndOpacityModulateThePicture) {
    struct Case {
        eng::Color3B color;
        uint8_t opacity;
        eng::Color4B expected;
    };
    const Case cases[] = {
        {{255, 255, 255}, 255, {255, 255, 255, 255}},
        {{255, 0, 0}, 255, {255, 0, 0, 255}},
        {{0, 128, 255}, 255, {0, 128, 255, 255}},
        {{255, 255, 255}, 128, {128, 128, 128, 255}},  // half of white over black
        {{255, 255, 255}, 0, {0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        auto* s = layer()->addChild(eng::Sprite::createWithTexture(solid(eng::Color4B::white(), 40, 40)));
        s->setPosition(100, 100);
        s->setColor(c.color);
        s->setOpacity(c.opacity);
        draw();
        EXPECT_TRUE(near(atDesign(100, 100), c.expected, 2)) << atDesign(100, 100) << " want " << c.expected;
        s->removeFromParent();
    }
}

TEST_F(RendererTest, LaterChildrenAndHigherZDrawOnTop) {
    auto* low = layer()->addChild(eng::Sprite::createWithTexture(solid(kRed, 100, 100)), 5);
    auto* high = layer()->addChild(eng::Sprite::createWithTexture(solid(eng::Color4B::green(), 100, 100)), 1);
    auto* last = layer()->addChild(eng::Sprite::createWithTexture(solid(eng::Color4B::blue(), 100, 100)), 5);
    low->setPosition(300, 300);
    high->setPosition(300, 300);
    last->setPosition(340, 300);
    draw();
    EXPECT_TRUE(near(atDesign(270, 300), kRed));                  // z 5 above z 1
    EXPECT_TRUE(near(atDesign(330, 300), eng::Color4B::blue()));  // same z: added later on top
}

// Whether p lies inside the quad (corners in order, either winding).
bool insideQuad(const eng::Vec2 (&q)[4], eng::Vec2 p) {
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        const eng::Vec2 a = q[i], b = q[(i + 1) % 4];
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        const int s = cross > 0 ? 1 : -1;
        if (sign == 0) sign = s;
        else if (s != sign) return false;
    }
    return true;
}

float distanceToEdges(const eng::Vec2 (&q)[4], eng::Vec2 p) {
    float best = 1e9f;
    for (int i = 0; i < 4; ++i) {
        const eng::Vec2 a = q[i], b = q[(i + 1) % 4], ab = b - a, ap = p - a;
        const float t = std::clamp((ap.x * ab.x + ap.y * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.f, 1.f);
        best = std::min(best, (a + ab * t).distance(p));
    }
    return best;
}

TEST_F(RendererTest, RotatedChildOfSqueezedLayerIsTheShearedQuad) {
    layer()->setScaleX(0.8f);
    auto* s = layer()->addChild(eng::Sprite::createWithTexture(solid(kRed, 200, 120)));
    s->setKeepsProportions(false);  // the quad itself, sheared by the squeeze
    s->setPosition(400, 400);
    s->setRotation(30);
    draw();
    saveFrame("zuva-sheared.png");
    const eng::Affine w = s->getNodeToWorldTransform();
    const eng::Vec2 quad[4] = {w.apply({0, 0}), w.apply({200, 0}), w.apply({200, 120}), w.apply({0, 120})};
    // Not a rotated rectangle any more: the squeeze shears it (its corner angles are not 90°).
    const eng::Vec2 e1 = quad[1] - quad[0], e2 = quad[3] - quad[0];
    ASSERT_GT(std::fabs(e1.x * e2.x + e1.y * e2.y), 100.f);
    int checked = 0;
    for (float y = 250; y < 550; y += 7) {
        for (float x = 150; x < 550; x += 7) {
            const eng::Vec2 p{x, y};
            if (distanceToEdges(quad, p) < 2) continue;  // edge pixels are blended
            const bool inside = insideQuad(quad, p);
            const eng::Color4B c = atDesign(x, y);
            ASSERT_TRUE(inside ? near(c, kRed, 8) : c == kBlack) << x << "," << y << " " << c;
            ++checked;
        }
    }
    EXPECT_GT(checked, 1000);
}

TEST_F(RendererTest, FastPathAndGeometryGiveTheSamePicture) {
    // Scaled, flipped and at fractional positions: everything the fast path has to get right.
    auto* a = layer()->addChild(eng::Sprite::createWithTexture(pattern(64, 48)));
    a->setKeepsProportions(false);  // stretched on purpose: the fast path must scale each axis
    a->setPosition(200.5f, 300.25f);
    a->setScale(2.5f, 1.5f);
    auto* b = layer()->addChild(eng::Sprite::createWithTexture(pattern(64, 48)));
    b->setPosition(600, 300);
    b->setScale(-2, 2);
    auto* c = layer()->addChild(eng::Sprite::createWithTexture(pattern(64, 48)));
    c->setKeepsProportions(false);
    c->setPosition(600, 600);
    c->setScale(1, -1.5f);
    c->setOpacity(200);
    c->setColor({255, 200, 100});
    draw();
    std::shared_ptr<SDL_Surface> fast = frame_;
    renderer().setForceGeometry(true);
    draw();
    saveFrame("zuva-geometry.png");
    renderer().setForceGeometry(false);
    std::shared_ptr<SDL_Surface> geo = frame_;
    int differing = 0, red = 0;
    for (int y = 0; y < 768; ++y) {
        for (int x = 0; x < 1024; ++x) {
            const eng::Color4B p = pixelOf(fast.get(), x, y), q = pixelOf(geo.get(), x, y);
            red += p.r > 200 && p.g < 50;
            if (!near(p, q, 24)) ++differing;
        }
    }
    EXPECT_GT(red, 5000);
    // Only pixels along the edges may disagree, by rounding.
    EXPECT_LT(differing, 1200) << differing;
    // The flips show: b's left half (red) is on the right, c's top band is at the bottom.
    frame_ = fast;
    EXPECT_TRUE(near(atDesign(650, 300), kRed, 8));
    EXPECT_TRUE(near(atDesign(550, 300), eng::Color4B::blue(), 8));
    // Green times (255, 200, 100) at opacity 200 over black.
    EXPECT_TRUE(near(atDesign(580, 570), {0, 157, 0, 255}, 4)) << atDesign(580, 570);
}

TEST_F(RendererTest, FadeHalfwayIsHalfBlack) {
    auto* s = layer()->addChild(eng::Sprite::createWithTexture(solid(eng::Color4B::white(), 1024, 768)));
    s->setPosition(512, 384);
    draw();
    EXPECT_EQ(atDesign(512, 384), eng::Color4B::white());
    auto next = eng::Layer::create();
    auto* t = next->addChild(eng::Sprite::createWithTexture(solid(eng::Color4B::white(), 1024, 768)));
    t->setPosition(512, 384);
    h_.engine.director().replaceScene(eng::Scene::createWith(std::move(next)), 1.0);
    h_.advance(0.25 - test::Harness::kFrame);
    draw();  // a quarter in: the old scene half way to black
    EXPECT_TRUE(near(atDesign(512, 384), {128, 128, 128, 255}, 6)) << atDesign(512, 384);
    h_.advance(0.25);
    draw();
    EXPECT_LT(atDesign(512, 384).r, 20);
    h_.advance(0.5);
    draw();
    EXPECT_EQ(atDesign(512, 384), eng::Color4B::white());
}

TEST_F(RendererTest, ScrollViewClipsItsContent) {
    layer()->setScaleX(0.8f);
    auto view = eng::ScrollView::create({300, 200});
    view->setPosition(100, 100);
    view->setContentSize({1000, 200});
    auto* strip = view->getContainer()->addChild(eng::Sprite::createWithTexture(solid(kRed, 1000, 200)));
    strip->setPosition(500, 100);
    auto* v = layer()->addChild(std::move(view));
    draw();
    saveFrame("zuva-clip.png");
    const eng::Rect box = eng::Affine(v->getNodeToWorldTransform()).applyToRect({0, 0, 300, 200});
    EXPECT_TRUE(near(atDesign(box.midX(), box.midY()), kRed));
    EXPECT_TRUE(near(atDesign(box.maxX() - 2, box.midY()), kRed));
    EXPECT_EQ(atDesign(box.maxX() + 3, box.midY()), kBlack);  // the strip goes on, clipped
    EXPECT_EQ(atDesign(box.midX(), box.maxY() + 3), kBlack);
    // Nested clips that do not meet show nothing at all (SDL would read an empty rect as none).
    renderer().pushClip({0, 0, 10, 10});
    renderer().pushClip({500, 500, 10, 10});
    renderer().fillRect({0, 0, 1024, 768}, eng::Color4B::white());
    renderer().popClip();
    renderer().popClip();
    frame_ = renderer().readOutput();
    EXPECT_EQ(atDesign(5, 5), kBlack);
    EXPECT_EQ(atDesign(505, 505), kBlack);
}

TEST_F(RendererTest, DrawNodeLinesAreFlatTriangles) {
    auto* d = layer()->addChild(eng::DrawNode::create(10));
    d->drawLine({100, 100}, {500, 100}, eng::Color4B::green());
    draw();
    EXPECT_TRUE(near(atDesign(300, 100), eng::Color4B::green()));
    EXPECT_EQ(atDesign(300, 110), kBlack);
    d->clear();
    draw();
    EXPECT_EQ(atDesign(300, 100), kBlack);
}

TEST_F(RendererTest, CaptureSavesThePictureWithItsSizeAndAlpha) {
    auto* s = layer()->addChild(eng::Sprite::createWithTexture(solid(kRed, 100, 100)));
    s->setPosition(60, 60);
    auto half = eng::Sprite::createWithTexture(solid(eng::Color4B::blue(), 50, 50));
    half->setOpacity(128);
    half->setPosition(200, 150);
    layer()->addChild(std::move(half));
    auto rt = eng::RenderTexture::create(320, 240);
    ASSERT_TRUE(rt->begin());
    rt->visit(*layer());
    rt->end();
    EXPECT_FALSE(fs::exists(dir / "data"));  // nothing saved yet, no folder
    ASSERT_TRUE(rt->saveToFile("HomeScreen.png"));
    SDL_Surface* raw = IMG_Load((dir / "data" / "HomeScreen.png").c_str());
    ASSERT_TRUE(raw);
    std::shared_ptr<SDL_Surface> pic(SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    SDL_FreeSurface(raw);
    EXPECT_EQ(pic->w, 320);
    EXPECT_EQ(pic->h, 240);
    EXPECT_EQ(pixelOf(pic.get(), 60, 240 - 60), kRed);                    // world (60,60), y up
    EXPECT_EQ(pixelOf(pic.get(), 300, 10).a, 0);                          // nothing drawn: clear
    // Blended as on any GPU: colour times its alpha over clear, alpha added.
    EXPECT_TRUE(near(pixelOf(pic.get(), 200, 240 - 150), {0, 0, 128, 128}, 3)) << pixelOf(pic.get(), 200, 90);
    // The frame after a capture draws to the window again, at the window's mapping.
    draw();
    EXPECT_TRUE(near(atDesign(60, 60), kRed));
}

TEST_F(RendererTest, TheStepDrawsNothingButCapturesAndScreenshotsDraw) {
    auto* s = layer()->addChild(eng::Sprite::createWithTexture(solid(kRed, 100, 100)));
    s->setPosition(60, 60);
    draw();
    s->setPosition(600, 600);
    h_.engine.stepFrame(test::Harness::kFrame);
    frame_ = renderer().readOutput();
    EXPECT_EQ(atDesign(600, 600), kBlack);  // still the old frame: the host draws, not the step
    auto rt = eng::RenderTexture::create(1024, 768);
    ASSERT_TRUE(rt->begin());
    rt->visit(*layer());
    rt->end();
    EXPECT_EQ(pixelOf(renderer().lastCapture(), 600, 768 - 600), kRed);
    const std::string shot = (dir / "shot.png").string();
    ASSERT_TRUE(platform->saveScreenshot(shot));
    SDL_Surface* raw = IMG_Load(shot.c_str());
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->w, 1024);
    SDL_FreeSurface(raw);
    frame_ = renderer().readOutput();
    EXPECT_TRUE(near(atDesign(600, 600), kRed));  // the screenshot drew the current frame
}

// A window's renderer copies let go of during a step wait for the frame's end to be destroyed,
// and those still waiting when the renderer goes are destroyed with it, before it.
TEST_F(RendererTest, CopiesLetGoOfWaitForTheFramesEndAndGoWithTheirRenderer) {
    renderer().context()->deferDestroy = true;
    auto* s = layer()->addChild(eng::Sprite::createWithTexture(solid(kRed, 100, 100)));
    s->setPosition(60, 60);
    draw();
    s->setTexture(solid(kBlack, 10, 10));  // the red one's last holder lets go
    ASSERT_EQ(renderer().context()->letGo.size(), 1u);
    renderer().destroyLetGo(0);
    EXPECT_TRUE(renderer().context()->letGo.empty());
    draw();
    layer()->removeAllChildren();  // the black one waits when the platform closes
    h_.engine.stepFrame(test::Harness::kFrame);
    EXPECT_EQ(renderer().context()->letGo.size(), 1u);
    platform.reset();
}

}  // namespace

namespace {

TEST_F(RendererTest, BlendModesMixWithWhatIsUnder) {
    struct Case {
        eng::BlendMode mode;
        eng::Color4B expected;
    };
    const Case cases[] = {
        {eng::BlendMode::Alpha, {127, 0, 128, 255}},
        {eng::BlendMode::Additive, {255, 0, 128, 255}},
        {eng::BlendMode::Opaque, {0, 0, 255, 128}},
    };
    auto* under = layer()->addChild(eng::Sprite::createWithTexture(solid(kRed, 200, 200)));
    under->setPosition(300, 300);
    for (const Case& c : cases) {
        auto* s = layer()->addChild(eng::Sprite::createWithTexture(solid(eng::Color4B::blue(), 50, 50)));
        s->setPosition(300, 300);
        s->setOpacity(128);
        s->setBlendMode(c.mode);
        draw();
        EXPECT_TRUE(near(atDesign(300, 300), c.expected, 2)) << static_cast<int>(c.mode) << atDesign(300, 300);
        s->removeFromParent();
    }
}

// Pictures are scaled to the window's pixels, a high-DPI window's too: always smoothly.
TEST_F(PlatformFixture, PicturesAreFilteredLinearlyWhateverTheHint) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    auto pic = plat::SdlTexture::fromSurface(
        "pic", plat::SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32)));
    ASSERT_TRUE(pic);
    SDL_Texture* t = pic->textureFor(renderer().context());
    ASSERT_TRUE(t);
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    ASSERT_EQ(SDL_GetTextureScaleMode(t, &mode), 0);
    EXPECT_EQ(mode, SDL_ScaleModeLinear);
}

}  // namespace
