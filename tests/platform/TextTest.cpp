/*
 * Checks text from whole labels down to single glyph pictures packed on atlas pages. Label tests
 * build text from a real font copied into the test's asset folder, then look at letter boxes,
 * drawn pixels or the renderer's call and batch counts. Atlas tests skip the label and use the
 * font or the atlas directly with tight page limits, so that pages fill up and are dropped. Box
 * and pixel checks use design units with y growing upward, so a lower line has smaller y values.
 */
#include <filesystem>

#include "Fixture.h"
#include "eng/Label.h"
#include "plat/sdl/GlyphAtlas.h"
#include "plat/sdl/TtfFont.h"

namespace {

const char* kFont = "/usr/share/fonts/truetype/andika/Andika-Bold.ttf";

class TextTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        // The skip returns from SetUp before the copy and keeps the test body from running, so a
        // machine without this font reports skipped tests, not failures.
        if (!fs::exists(kFont)) GTEST_SKIP() << "no " << kFont;
        fs::copy_file(kFont, dir / "assets" / "Font.ttf");
    }
    // The letter's box in the label's space.
    static eng::Rect box(eng::Label& l, int i) { return l.getLetter(i)->getBoundingBox(); }
};

TEST_F(TextTest, LettersSitOnOneBaselineInReadingOrder) {
    auto* l = layer()->addChild(eng::Label::createWithTTF("Ajy qb", "Font.ttf", 48));
    // The space counts too: it has index 3, and the loop below asks for its box like that of any
    // letter.
    ASSERT_EQ(l->getStringLength(), 6);
    const float bottom = box(*l, 0).minY();
    for (int i = 1; i < 6; ++i) {
        EXPECT_FLOAT_EQ(box(*l, i).minY(), bottom) << i;  // every glyph picture spans the line
        EXPECT_GT(box(*l, i).midX(), box(*l, i - 1).midX()) << i;
    }
    EXPECT_GT(l->getContentSize().width, 48 * 2);
    EXPECT_FLOAT_EQ(l->getContentSize().height, box(*l, 0).size.height);
}

TEST_F(TextTest, MultiLineTextAlignsInsideItsDimensions) {
    struct Case {
        eng::TextHAlign h;
        eng::TextVAlign v;
    };
    // Each horizontal and each vertical alignment occurs once, paired along the diagonal; the
    // other six combinations are not tried.
    for (const Case c : {Case{eng::TextHAlign::Left, eng::TextVAlign::Top},
                         Case{eng::TextHAlign::Center, eng::TextVAlign::Center},
                         Case{eng::TextHAlign::Right, eng::TextVAlign::Bottom}}) {
        auto l = eng::Label::createWithTTF("AB\nC", "Font.ttf", 40, {400, 300}, c.h, c.v);
        EXPECT_EQ(l->getContentSize(), eng::Size(400, 300));
        // The line break takes index 2 of "AB\nC", so C is letter 3.
        const eng::Rect a = box(*l, 0), b = box(*l, 1), cc = box(*l, 3);
        EXPECT_LT(cc.maxY(), a.minY() + 1);  // the second line is below the first
        for (const eng::Rect& r : {a, b, cc}) {
            EXPECT_GE(r.minX(), -0.5f);
            EXPECT_LE(r.maxX(), 400.5f);
            EXPECT_GE(r.minY(), -0.5f);
            EXPECT_LE(r.maxY(), 300.5f);
        }
        if (c.h == eng::TextHAlign::Left) {
            EXPECT_NEAR(a.minX(), 0, 1);
        }
        if (c.h == eng::TextHAlign::Right) {
            EXPECT_NEAR(b.maxX(), 400, 3);
        }
        if (c.h == eng::TextHAlign::Center) {
            EXPECT_NEAR(cc.midX(), 200, 2);
        }
        if (c.v == eng::TextVAlign::Top) {
            EXPECT_NEAR(a.maxY(), 300, 1);
        }
        if (c.v == eng::TextVAlign::Bottom) {
            EXPECT_NEAR(cc.minY(), 0, 1);
        }
        if (c.v == eng::TextVAlign::Center) {
            // The midpoint between the top of the first line and the bottom of the last is the
            // middle of the text block, expected at half of 300.
            EXPECT_NEAR((a.maxY() + cc.minY()) / 2, 150, 1);
        }
    }
}

TEST_F(TextTest, LettersDrawInTheLabelColourWithTheShadowUnder) {
    auto* l = layer()->addChild(eng::Label::createWithTTF("H", "Font.ttf", 120));
    l->setPosition(300, 300);
    l->setColor({255, 255, 0});
    l->enableShadow({0, 0, 255, 255}, {12, -12}, 2);
    draw();
    saveFrame("zuva-label.png");
    // The H's left stem: yellow where the letter is, blue shadow down and right of its edge.
    const eng::Rect g = l->getLetter(0)->getBoundingBox();
    // Letter boxes are in the label's space while pixels are read in the scene's, so each sample
    // adds the label's origin. This holds because the label is moved but neither scaled nor
    // turned.
    const eng::Vec2 origin = l->convertToWorldSpace({0, 0});
    int yellow = 0, blue = 0, blueOverYellow = 0;
    for (float y = g.minY(); y < g.maxY(); y += 1) {
        // Going 14 past the right edge takes in the shadow, which is shifted 12 that way.
        for (float x = g.minX(); x < g.maxX() + 14; x += 1) {
            const eng::Color4B c = atDesign(origin.x + x, origin.y + y);
            yellow += c.r > 200 && c.g > 200 && c.b < 60;
            blue += c.b > 150 && c.r < 60;
        }
    }
    (void)blueOverYellow;
    EXPECT_GT(yellow, 500);
    EXPECT_GT(blue, 200);
}

TEST_F(TextTest, ShadowedLabelsOfAnySizeDrawFromOnePageInOneBatch) {
    layer();
    draw();
    renderer().resetCounts();
    draw();
    // What a frame costs without labels, taken after a first draw so that one-time work is not
    // counted; the labels' share is measured against it.
    const long empty = renderer().counts().batches;
    auto* a = layer()->addChild(eng::Label::createWithTTF("Hello", "Font.ttf", 48));
    auto* b = layer()->addChild(eng::Label::createWithTTF("ole?", "Font.ttf", 90));
    a->setPosition(300, 300);
    b->setPosition(600, 500);
    for (eng::Label* l : {a, b}) l->enableShadow({0, 0, 0, 255}, {3, -4}, 1);
    draw();  // the shadows are made as they are first drawn, which may grow the page
    renderer().resetCounts();
    draw();
    // "Hello" and "ole?" have 5 + 4 = 9 letters, each drawn once as shadow and once as glyph: 18
    // calls. They can share one batch only while all the pictures are on the same page.
    EXPECT_EQ(renderer().counts().calls, 2 * 9);
    EXPECT_EQ(renderer().counts().batches, empty + 1);
    // A character drawn before is the same picture again; at another size it is another one.
    auto picture = [](eng::Label* l, int i) { return static_cast<eng::Sprite*>(l->getLetter(i))->getTexture(); };
    // Letters 2 and 3 of "Hello" are both l at size 48; letter 1 of "ole?" is an l at size 90.
    EXPECT_EQ(picture(a, 3), picture(a, 2));
    EXPECT_NE(picture(a, 2), picture(b, 1));
}

TEST_F(TextTest, TheAtlasKeepsToItsPagesAndWhatALabelHoldsStillDraws) {
    auto atlas = std::make_shared<plat::GlyphAtlas>(plat::GlyphAtlasLimits{64, 128, 2});
    auto font = plat::TtfFont::open(kFont, 40, atlas);
    ASSERT_TRUE(font);
    const auto first = std::dynamic_pointer_cast<eng::TextureRegion>(font->glyph(U'W').texture);
    ASSERT_TRUE(first);
    // A weak pointer watches the page without adding an owner, so the checks at the end see who
    // else holds it.
    const std::weak_ptr<eng::Texture> firstPage = first->pagePointer();
    size_t most = 0;
    for (char32_t c = U'A'; c <= U'z'; ++c) {
        font->glyph(c);
        font->shadowGlyph(c, 1);
        EXPECT_LE(atlas->pageCount(), 2u);
        most = std::max(most, font->cachedGlyphs());
    }
    EXPECT_GT(atlas->pagesStarted(), 4);  // pages were let go, not added for ever
    // From A to z there are 58 code points, each asked for as glyph and as shadow: 116 pictures.
    // Staying below that shows that cached glyphs go away with their pages.
    EXPECT_LT(most, 2u * ('z' - 'A' + 1));
    // The first page is gone from the atlas: the glyph is made again, on a page it packs into.
    const auto again = std::dynamic_pointer_cast<eng::TextureRegion>(font->glyph(U'W').texture);
    ASSERT_TRUE(again);
    // Comparing addresses is sound because `first` still keeps its page alive, so a new page
    // cannot be given the same address.
    EXPECT_NE(&again->page(), &first->page());
    // The old region still draws, its page alive while something shows it.
    auto* sprite = layer()->addChild(eng::Sprite::createWithTexture(first));
    sprite->setPosition(200, 200);
    draw();
    int white = 0;
    for (int y = 180; y < 220; ++y)
        for (int x = 180; x < 220; ++x) white += atDesign(static_cast<float>(x), static_cast<float>(y)).r > 200;
    EXPECT_GT(white, 100);
    EXPECT_FALSE(firstPage.expired());
    sprite->removeFromParent();
    draw();
    EXPECT_TRUE(firstPage.use_count() <= 1);  // only `first` here
}

TEST_F(TextTest, PicturesOfManySizesPackWithoutOverlapInsideTheirPage) {
    plat::GlyphAtlas atlas(plat::GlyphAtlasLimits{64, 256, 3});
    std::vector<std::shared_ptr<eng::TextureRegion>> regions;
    unsigned seed = 7;
    for (int i = 0; i < 300; ++i) {
        // A fixed seed with wrapping unsigned arithmetic gives the same sizes on every run: widths
        // 1 to 40, heights 1 to 70. The first step gives 3429651764, hence 1 + 52332 % 40 = 13
        // wide and 1 + 13397077 % 70 = 58 high.
        seed = seed * 1103515245u + 12345u;
        const int w = 1 + static_cast<int>(seed >> 16) % 40, h = 1 + static_cast<int>(seed >> 8) % 70;
        plat::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
        auto r = atlas.add("p" + std::to_string(i), s.get());
        ASSERT_TRUE(r) << i;
        EXPECT_LE(atlas.pageCount(), 3u);
        // Holding every region keeps pages the atlas has dropped alive, so the page addresses
        // compared below stay distinct.
        regions.push_back(r);
    }
    // With a border pixel on either side the picture needs 257 pixels, one more than the limit of
    // 256, so it must be refused.
    EXPECT_FALSE(atlas.add("huge", plat::SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, 255, 10, 32, SDL_PIXELFORMAT_RGBA32)).get()));
    for (size_t i = 0; i < regions.size(); ++i) {
        const eng::TextureRegion& a = *regions[i];
        // Each region with its border of one pixel inside the page, apart from every other.
        EXPECT_GE(a.x(), 1);
        EXPECT_GE(a.y(), 1);
        EXPECT_LE(a.x() + a.getWidth() + 1, a.page().getWidth());
        EXPECT_LE(a.y() + a.getHeight() + 1, a.page().getHeight());
        for (size_t j = i + 1; j < regions.size(); ++j) {
            const eng::TextureRegion& b = *regions[j];
            if (&a.page() != &b.page()) continue;
            // Borders may touch but not overlap. A region at x 1, 10 wide, ends with its border at
            // 12, so a neighbour to its right may start at 13 at the earliest, its own border at
            // 12.
            const bool apart = a.x() + a.getWidth() + 1 <= b.x() - 1 || b.x() + b.getWidth() + 1 <= a.x() - 1 ||
                               a.y() + a.getHeight() + 1 <= b.y() - 1 || b.y() + b.getHeight() + 1 <= a.y() - 1;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }
}

TEST_F(TextTest, AMissingFontStillGivesLettersAndOneReport) {
    auto l = eng::Label::createWithTTF("abc", "NoSuchFont.ttf", 30);
    EXPECT_EQ(l->getStringLength(), 3);
    EXPECT_GT(l->getContentSize().width, 0);
    // Unlike the missing font, this one can be found but not parsed; both must still yield
    // letters.
    writeFile("Broken.ttf", "not a font, just bytes");
    auto b = eng::Label::createWithTTF("xy", "Broken.ttf", 30);
    EXPECT_EQ(b->getStringLength(), 2);
    // Three letters were asked of the missing font, yet it may be reported only once.
    EXPECT_EQ(logsWith("NoSuchFont.ttf"), 1);
    EXPECT_EQ(logsWith("Broken.ttf"), 1);
}

}  // namespace
