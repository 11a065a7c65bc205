#include "Fixture.h"
#include "plat/sdl/AssetLoader.h"

namespace {

using LoaderTest = PlatformFixture;

TEST_F(LoaderTest, PicturesLoadByFileNameWithTheirSize) {
    writePng("V1_Object_3.png", 30, 20, {10, 200, 30, 255});
    auto* s = layer()->addChild(eng::Sprite::create("V1_Object_3.png"));
    EXPECT_EQ(s->getContentSize(), eng::Size(30, 20));
    EXPECT_FALSE(s->getTexture()->isPlaceholder());
    s->setPosition(100, 100);
    draw();
    EXPECT_TRUE(near(atDesign(100, 100), {10, 200, 30, 255}));
    // Emptying the cache forgets the picture; the sprite keeps drawing it.
    h_.engine.textures().removeAllTextures();
    draw();
    EXPECT_TRUE(near(atDesign(100, 100), {10, 200, 30, 255}));
}

TEST_F(LoaderTest, BrokenPicturesDrawAsAPlaceholderReportedOnce) {
    writePng("good.png", 40, 40, {0, 0, 255, 255});
    const std::string png = readFile(dir / "assets" / "good.png");
    writeFile("truncated.png", png.substr(0, png.size() / 2));
    writeFile("corrupt.png", "\x89PNG\r\n\x1a\nthis is not a picture at all");
    writeFile("empty.png", "");
    for (const char* name : {"missing.png", "truncated.png", "corrupt.png", "empty.png"}) {
        auto* s = layer()->addChild(eng::Sprite::create(name));
        layer()->addChild(eng::Sprite::create(name));  // a second use: still one report
        ASSERT_TRUE(s->getTexture()->isPlaceholder()) << name;
        s->setPosition(100, 100);
        draw();
        const eng::Color4B c = atDesign(100, 100);
        EXPECT_TRUE(near(c, {255, 0, 255, 255}) || near(c, {128, 128, 128, 255})) << name << c;
        EXPECT_EQ(logsWith(name), 1) << name;
        s->removeFromParent();
    }
    EXPECT_EQ(h_.engine.missingAssets().size(), 4u);
    // A background keeps its role: the placeholder covers the screen.
    EXPECT_EQ(eng::Sprite::create("V3_BG.png")->getContentSize(), eng::Size(1024, 768));
}

TEST_F(LoaderTest, OversizedPicturesAreRefusedBeforeTheyAreDecoded) {
    // A header that claims 16000 x 16000 with no pixels after it: refused on its word alone.
    std::string header("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x3e\x80\0\0\x3e\x80\x08\x06\0\0\0", 29);
    writeFile("claims-huge.png", header);
    writePng("wide.png", plat::kMaxPictureSide + 1, 2, {0, 0, 255, 255});
    writePng("widest-allowed.png", plat::kMaxPictureSide, 2, {0, 0, 255, 255});
    const struct {
        const char* file;
        bool refused;
    } cases[] = {{"claims-huge.png", true}, {"wide.png", true}, {"widest-allowed.png", false}};
    for (const auto& c : cases) {
        auto* s = layer()->addChild(eng::Sprite::create(c.file));
        EXPECT_EQ(s->getTexture()->isPlaceholder(), c.refused) << c.file;
        EXPECT_EQ(logsWith(std::string(c.file) + ": picture refused"), c.refused ? 1 : 0) << c.file;
    }
    int w = 0, h = 0;
    ASSERT_TRUE(plat::pictureSizeFromHeader(reinterpret_cast<const unsigned char*>(header.data()), header.size(), w, h));
    EXPECT_EQ(w, 16000);
    EXPECT_EQ(h, 16000);
}

TEST_F(LoaderTest, SwitchingPictureFollowsItsSize) {
    writePng("a.png", 10, 10, {255, 0, 0, 255});
    writePng("b.png", 60, 30, {0, 255, 0, 255});
    auto* s = layer()->addChild(eng::Sprite::create("a.png"));
    s->setPosition(200, 200);
    s->setTexture("b.png");
    EXPECT_EQ(s->getContentSize(), eng::Size(60, 30));
    draw();
    EXPECT_TRUE(near(atDesign(225, 200), {0, 255, 0, 255}));
}

}  // namespace

namespace {

using DecodeAheadTest = PlatformFixture;

TEST_F(DecodeAheadTest, APictureIsHeldOnceItsCopyIsMade) {
    writePng("a.png", 30, 20, {10, 200, 30, 255});
    auto* s = layer()->addChild(eng::Sprite::create("a.png"));
    s->setPosition(100, 100);
    auto* tex = static_cast<plat::SdlTexture*>(s->getTexture());
    EXPECT_NE(tex->surface(), nullptr);
    draw();
    EXPECT_EQ(tex->surface(), nullptr);  // the renderer's copy is the only one
    draw();
    EXPECT_TRUE(near(atDesign(100, 100), {10, 200, 30, 255}));
}

TEST_F(DecodeAheadTest, SizesComeAtOnceAndBrokenBodiesDrawAsThePlaceholder) {
    static_cast<plat::AssetLoader&>(h_.engine.loader()).decodeAhead(true);
    writePng("good.png", 40, 30, {0, 0, 255, 255});
    const std::string png = readFile(dir / "assets" / "good.png");
    writeFile("truncated.png", png.substr(0, png.size() / 2));
    auto* good = layer()->addChild(eng::Sprite::create("good.png"));
    auto* broken = layer()->addChild(eng::Sprite::create("truncated.png"));
    auto* missing = layer()->addChild(eng::Sprite::create("missing.png"));
    EXPECT_EQ(good->getContentSize(), eng::Size(40, 30));
    EXPECT_EQ(broken->getContentSize(), eng::Size(40, 30));  // the header is whole
    EXPECT_TRUE(missing->getTexture()->isPlaceholder());
    EXPECT_EQ(logsWith("missing.png"), 1);
    good->setPosition(100, 100);
    broken->setPosition(300, 300);
    missing->setPosition(600, 600);
    draw();
    EXPECT_TRUE(near(atDesign(100, 100), {0, 0, 255, 255}));
    const eng::Color4B c = atDesign(300, 300);
    EXPECT_TRUE(near(c, {255, 0, 255, 255}) || near(c, {128, 128, 128, 255})) << c;
    draw();
    EXPECT_EQ(logsWith("truncated.png"), 1);
}

}  // namespace
