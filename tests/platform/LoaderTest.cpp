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

// PNG bytes chunk by chunk: a chunk's length is what it holds unless `claimed` says otherwise;
// the checksums are left at zero (the loader's walk does not read them; the decoder would).
std::string chunk(const char* type, const std::string& data, int64_t claimed = -1) {
    const uint32_t n = claimed >= 0 ? static_cast<uint32_t>(claimed) : static_cast<uint32_t>(data.size());
    std::string out{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8), static_cast<char>(n)};
    return out + type + data + std::string(4, '\0');
}
std::string pngStart(uint32_t w = 16, uint32_t h = 16) {
    std::string ihdr;
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) ihdr += static_cast<char>(v >> shift);
    ihdr += std::string("\x08\x06\0\0\0", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr);
}

// Chunks that run past the file's end, lie about their length or never end: each such picture
// is refused from its chunk headers with one line, whichever way it would have been decoded,
// and drawn as the placeholder. SDL_image's decode of the first two never returned.
TEST_F(LoaderTest, PicturesWhoseChunksDoNotHoldTogetherAreRefused) {
    const std::string text = chunk("tEXt", std::string("a\0b", 3));
    const struct {
        const char* file;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"text-past-end.png", pngStart() + chunk("tEXt", "abc", 1000).substr(0, 11),  // 44 bytes
         "chunk tEXt at byte 33 claims 1000 bytes, the file has 3 after its header"},
        {"header-cut-short.png", pngStart() + text + std::string(2, '\0'), "a chunk header at byte 48 is cut short"},
        {"never-ends.png", pngStart() + text, "the file ends before its last chunk (IEND)"},
        {"data-claims-2gb.png", pngStart() + chunk("IDAT", "xyz", 0x80000000LL) + chunk("IEND", ""),
         "claims 2147483648 bytes, more than a chunk holds"},
        {"no-type.png", pngStart() + chunk("ID\x01T", "xyz") + chunk("IEND", ""), "has no type of four letters"},
        {"ihdr-not-first.png", std::string("\x89PNG\r\n\x1a\n", 8) + text + chunk("IEND", ""),
         "the first chunk is not a 13-byte IHDR"},
        {"no-image-data.png", pngStart() + text + chunk("IEND", ""), "no image data before IEND"},
        {"not-a-picture.png", "GIF89a and then some", "not a PNG or JPEG file"},
    };
    auto& loader = static_cast<plat::AssetLoader&>(h_.engine.loader());
    int pass = 0;
    for (int workers : {-1, 0, 2}) {  // decoded at once; a slice a frame on the loop's thread; on workers
        ++pass;
        if (workers >= 0) loader.decodeAhead(true, workers);
        for (const auto& c : cases) {
            const std::string name = std::to_string(pass) + "-" + c.file;
            writeFile(name, c.bytes);
            auto* s = layer()->addChild(eng::Sprite::create(name));
            EXPECT_TRUE(s->getTexture()->isPlaceholder()) << name;
            s->setPosition(100, 100);
            draw();
            EXPECT_EQ(logsWith(name + ": picture refused: "), 1) << name;
            EXPECT_EQ(logsWith(c.says), pass) << h_.logs.back();
            s->removeFromParent();
        }
    }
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

// With no worker (a browser's page), a scene's pictures do not all decode in the frame that asks
// for them: each decodes in a later frame's upload budget, or when drawn first.
TEST_F(DecodeAheadTest, WithNoWorkerPicturesDecodeOneAFrameOrWhenDrawn) {
    auto& loader = static_cast<plat::AssetLoader&>(h_.engine.loader());
    loader.decodeAhead(true, 0);
    const eng::Color4B colours[] = {{200, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 200, 255}};
    std::vector<std::shared_ptr<eng::Texture>> held;
    for (int i = 0; i < 3; ++i) {
        writePng("p" + std::to_string(i) + ".png", 40, 30, colours[i]);
        held.push_back(h_.engine.loader().loadTexture("p" + std::to_string(i) + ".png"));
    }
    const auto decoded = [&](int i) { return static_cast<plat::SdlTexture&>(*held[i]).decoded(); };
    EXPECT_FALSE(decoded(0) || decoded(1) || decoded(2));
    // The budget is spent at once: one picture a call, in the order they were asked for.
    loader.uploadSome(renderer().context(), 0);
    EXPECT_TRUE(decoded(0));
    EXPECT_FALSE(decoded(1) || decoded(2));
    // Drawn before its turn: decoded there and then, and drawn whole.
    auto* s = layer()->addChild(eng::Sprite::createWithTexture(held[2]));
    s->setPosition(100, 100);
    draw();
    EXPECT_TRUE(near(atDesign(100, 100), colours[2]));
    loader.uploadSome(renderer().context(), 0);
    EXPECT_TRUE(decoded(1));
}

// With no worker, one large picture is not decoded in one frame either: each call decodes a
// slice of its rows; drawn part way, the rest is decoded there and then, and it draws whole.
TEST_F(DecodeAheadTest, WithNoWorkerALargePictureDecodesOverSeveralFrames) {
    auto& loader = static_cast<plat::AssetLoader&>(h_.engine.loader());
    loader.decodeAhead(true, 0);
    writePng("big.png", 256, 512, {30, 60, 200, 255});  // 512 KiB of pixels
    writePng("drawn.png", 256, 512, {200, 60, 30, 255});
    auto big = h_.engine.loader().loadTexture("big.png");
    auto drawn = h_.engine.loader().loadTexture("drawn.png");
    auto& tex = static_cast<plat::SdlTexture&>(*big);
    int calls = 0;
    while (!tex.decoded() && calls < 100) {
        loader.uploadSome(renderer().context(), 0);
        ++calls;
    }
    EXPECT_GT(calls, 4);
    EXPECT_LT(calls, 100);
    loader.uploadSome(renderer().context(), 0);  // a slice of the second
    EXPECT_FALSE(static_cast<plat::SdlTexture&>(*drawn).decoded());
    for (const auto& [t, colour] : {std::pair{big, eng::Color4B{30, 60, 200, 255}}, {drawn, {200, 60, 30, 255}}}) {
        layer()->removeAllChildren();
        auto* s = layer()->addChild(eng::Sprite::createWithTexture(t));
        s->setPosition(512, 384);
        draw();
        EXPECT_TRUE(near(atDesign(512, 384 - 200), colour)) << atDesign(512, 384 - 200);
        EXPECT_TRUE(near(atDesign(512, 384 + 200), colour)) << atDesign(512, 384 + 200);
    }
}

// Drawn before a worker reaches them, pictures are decoded by the frame that draws them, and the
// worker that comes to them later leaves them be: each draws its own colour, once.
TEST_F(DecodeAheadTest, PicturesDrawnBeforeTheWorkerReachesThemAreDecodedByTheFrame) {
    static_cast<plat::AssetLoader&>(h_.engine.loader()).decodeAhead(true, 1);
    constexpr int kPictures = 24;
    const auto colour = [](int i) { return eng::Color4B{static_cast<uint8_t>(10 * i), 90, static_cast<uint8_t>(250 - 10 * i), 255}; };
    std::vector<std::shared_ptr<eng::Texture>> held;
    for (int i = 0; i < kPictures; ++i) writePng("q" + std::to_string(i) + ".png", 320, 240, colour(i));
    for (int i = 0; i < kPictures; ++i) held.push_back(h_.engine.loader().loadTexture("q" + std::to_string(i) + ".png"));
    for (int i = kPictures - 1; i >= 0; --i) {  // the last asked for first: still queued
        layer()->removeAllChildren();
        auto* s = layer()->addChild(eng::Sprite::createWithTexture(held[static_cast<size_t>(i)]));
        s->setPosition(100, 100);
        draw();
        EXPECT_TRUE(near(atDesign(100, 100), colour(i))) << i << ": " << atDesign(100, 100);
    }
    EXPECT_EQ(logsWith("q"), 0);
}

// A large picture goes up in bands over several frames; drawn part way, the rest goes up at once.
TEST_F(DecodeAheadTest, APictureGoesUpInBandsAndDrawsWholeWhenDrawnPartWay) {
    auto tex = pattern(64, 48);  // green top quarter, red left and blue right below
    const auto& context = renderer().context();
    EXPECT_FALSE(tex->uploadSome(context, 64 * 4 * 5));  // five rows
    EXPECT_TRUE(tex->pendingUpload());
    int bands = 1;
    while (!tex->uploadSome(context, 64 * 4 * 5)) ++bands;
    EXPECT_EQ(bands + 1, 10);  // 48 rows in bands of five
    EXPECT_FALSE(tex->pendingUpload());
    EXPECT_EQ(tex->surface(), nullptr);  // up whole: the renderer's copy is the only one
    auto half = pattern(64, 48);
    EXPECT_FALSE(half->uploadSome(context, 64 * 4 * 20));
    for (auto* t : {tex.get(), half.get()}) {
        layer()->removeAllChildren();
        auto* s = layer()->addChild(eng::Sprite::createWithTexture(t == tex.get() ? tex : half));
        s->setScale(4);
        s->setPosition(512, 384);
        draw();
        EXPECT_TRUE(near(atDesign(512 - 100, 384 + 80), {0, 255, 0, 255})) << atDesign(512 - 100, 384 + 80);
        EXPECT_TRUE(near(atDesign(512 - 100, 384 - 80), {255, 0, 0, 255})) << atDesign(512 - 100, 384 - 80);
        EXPECT_TRUE(near(atDesign(512 + 100, 384 - 80), {0, 0, 255, 255})) << atDesign(512 + 100, 384 - 80);
    }
}

// For a renderer that keeps its copies in its own order (SDL's software one), a picture decoded
// on a worker is turned into that order there: its upload copies it as it is, and it comes out
// as a picture made on the loop and turned at upload does.
TEST_F(DecodeAheadTest, PicturesDecodedForASoftwareRendererComeInItsOrder) {
    plat::SurfacePtr output(SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_ARGB8888));
    plat::RendererPtr software(SDL_CreateSoftwareRenderer(output.get()));
    ASSERT_TRUE(software);
    const auto context = std::make_shared<plat::RenderContext>();
    context->renderer = software.get();
    context->readable = true;
    auto& loader = static_cast<plat::AssetLoader&>(h_.engine.loader());
    loader.decodeAhead(true, 1);
    loader.decodeFor(*context);
    auto made = pattern(64, 48);
    SDL_Rect corner{0, 40, 8, 8};  // a translucent corner: the alpha goes where it should too
    SDL_FillRect(made->surface(), &corner, SDL_MapRGBA(made->surface()->format, 40, 80, 120, 100));
    ASSERT_EQ(IMG_SavePNG(made->surface(), (dir / "assets" / "p.png").c_str()), 0);
    auto decoded = std::static_pointer_cast<plat::SdlTexture>(h_.engine.loader().loadTexture("p.png"));
    for (int i = 0; i < 500 && !decoded->decoded(); ++i) SDL_Delay(10);
    ASSERT_TRUE(decoded->decoded());
    ASSERT_NE(decoded->surface(), nullptr);
    EXPECT_EQ(decoded->surface()->format->format, plat::uploadFormat(*context));
    const auto pixels = [&](plat::SdlTexture& t) {
        SDL_Texture* copy = t.textureFor(context);
        std::vector<Uint32> out;
        void* p = nullptr;
        int pitch = 0;
        if (!copy || SDL_LockTexture(copy, nullptr, &p, &pitch) != 0) return out;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) out.push_back(static_cast<const Uint32*>(p)[y * pitch / 4 + x]);
        SDL_UnlockTexture(copy);
        return out;
    };
    const std::vector<Uint32> fromWorker = pixels(*decoded), fromLoop = pixels(*made);
    ASSERT_EQ(fromWorker.size(), 64u * 48u);
    EXPECT_EQ(fromWorker, fromLoop);
    SDL_PixelFormat* argb = SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888);
    const auto colour = [&](int x, int y) {
        eng::Color4B c;
        SDL_GetRGBA(fromWorker[static_cast<size_t>(y * 64 + x)], argb, &c.r, &c.g, &c.b, &c.a);
        return c;
    };
    EXPECT_EQ(colour(10, 30), (eng::Color4B{255, 0, 0, 255}));
    EXPECT_EQ(colour(50, 30), (eng::Color4B{0, 0, 255, 255}));
    EXPECT_EQ(colour(30, 5), (eng::Color4B{0, 255, 0, 255}));
    EXPECT_EQ(colour(3, 44), (eng::Color4B{40, 80, 120, 100}));
    SDL_FreeFormat(argb);
    EXPECT_FALSE(decoded->opaque());
    // Read in its new order, a picture with no translucent pixel is still known to need no blending.
    writePng("solid.png", 16, 16, {10, 20, 30, 255});
    auto solid = std::static_pointer_cast<plat::SdlTexture>(h_.engine.loader().loadTexture("solid.png"));
    for (int i = 0; i < 500 && !solid->decoded(); ++i) SDL_Delay(10);
    ASSERT_NE(solid->textureFor(context), nullptr);
    EXPECT_TRUE(solid->opaque());
}

TEST_F(DecodeAheadTest, SizesComeAtOnceAndBrokenBodiesDrawAsThePlaceholder) {
    static_cast<plat::AssetLoader&>(h_.engine.loader()).decodeAhead(true);
    writePng("good.png", 40, 30, {0, 0, 255, 255});
    // Chunks that hold together over image data that does not inflate.
    const std::string garbage = chunk("IDAT", "not a deflate stream at all") + chunk("IEND", "");
    writeFile("truncated.png", pngStart(40, 30) + garbage);
    writeFile("claims-4096.png", pngStart(4096, 4096) + garbage);
    auto* good = layer()->addChild(eng::Sprite::create("good.png"));
    auto* broken = layer()->addChild(eng::Sprite::create("truncated.png"));
    auto* missing = layer()->addChild(eng::Sprite::create("missing.png"));
    EXPECT_EQ(good->getContentSize(), eng::Size(40, 30));
    EXPECT_EQ(broken->getContentSize(), eng::Size(40, 30));  // the header is whole
    // A broken picture that claimed to be large keeps its size on the screen, not in memory.
    auto* large = layer()->addChild(eng::Sprite::create("claims-4096.png"));
    EXPECT_EQ(large->getContentSize(), eng::Size(4096, 4096));
    SDL_Surface* checker = static_cast<plat::SdlTexture*>(large->getTexture())->surface();
    ASSERT_NE(checker, nullptr);
    EXPECT_LE(std::max(checker->w, checker->h), 256);
    large->removeFromParent();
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

namespace {

// An atlas page the way the baker lays one out: each region's edge repeated two pixels around it,
// and something of another colour beyond, which must never show.
class AtlasTest : public PlatformFixture {
protected:
    // Page 40 x 20: "left.png" at (2, 2), 12 x 8, red on its left half and green on its right;
    // "right.png" at (22, 2), 12 x 8, all blue; the rest of the page white.
    void writePage(const std::string& file = "atlas_test.png") {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
        SDL_Rect red{0, 0, 8, 12}, green{8, 0, 8, 12}, blue{20, 0, 16, 12};
        SDL_FillRect(s, &red, SDL_MapRGBA(s->format, 255, 0, 0, 255));
        SDL_FillRect(s, &green, SDL_MapRGBA(s->format, 0, 255, 0, 255));
        SDL_FillRect(s, &blue, SDL_MapRGBA(s->format, 0, 0, 255, 255));
        ASSERT_EQ(IMG_SavePNG(s, (dir / "assets" / file).c_str()), 0);
        SDL_FreeSurface(s);
    }
    void writeManifest(const std::string& text) {
        writeFile(plat::AssetLoader::kAtlasManifest, "# test atlas\n" + text);
        start(1024, 768);  // the loader reads the manifest when it starts
    }
    static constexpr const char* kManifest =
        "page atlas_test.png 40 20\n"
        "left.png 2 2 12 8 1\n"
        "right.png 22 2 12 8 1\n";
};

TEST_F(AtlasTest, APictureOnAPageDrawsItsRegionOnlyAndSharesThePagesTexture) {
    writePage();
    writeManifest(kManifest);
    struct Case {
        const char* what;
        bool geometry, flipped;
    } cases[] = {{"copy", false, false}, {"copy, flipped", false, true}, {"geometry", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        layer()->removeAllChildren();
        renderer().setForceGeometry(c.geometry);
        auto* left = layer()->addChild(eng::Sprite::create("left.png"));
        auto* right = layer()->addChild(eng::Sprite::create("right.png"));
        ASSERT_FALSE(left->getTexture()->isPlaceholder());
        EXPECT_EQ(left->getContentSize(), eng::Size(12, 8));
        // Drawn 20 times its size: filtering at its edges would show white or blue if it read past them.
        left->setScale(c.flipped ? -20 : 20, 20);
        left->setPosition(300, 400);
        right->setScale(10);
        right->setPosition(700, 400);
        renderer().resetCounts();
        draw();
        const eng::Color4B leftSide = c.flipped ? eng::Color4B{0, 255, 0, 255} : eng::Color4B{255, 0, 0, 255};
        const eng::Color4B rightSide = c.flipped ? eng::Color4B{255, 0, 0, 255} : eng::Color4B{0, 255, 0, 255};
        EXPECT_TRUE(near(atDesign(300 - 118, 400), leftSide)) << atDesign(300 - 118, 400);
        EXPECT_TRUE(near(atDesign(300 + 118, 400), rightSide)) << atDesign(300 + 118, 400);
        EXPECT_TRUE(near(atDesign(300 - 60, 400 + 78), leftSide)) << atDesign(300 - 60, 400 + 78);
        EXPECT_TRUE(near(atDesign(300 + 60, 400 - 78), rightSide)) << atDesign(300 + 60, 400 - 78);
        EXPECT_TRUE(near(atDesign(300, 400 + 90), {0, 0, 0, 255})) << "drawn larger than its region";
        EXPECT_TRUE(near(atDesign(700 - 58, 400 + 38), {0, 0, 255, 255})) << atDesign(700 - 58, 400 + 38);
        EXPECT_TRUE(near(atDesign(700 + 58, 400 - 38), {0, 0, 255, 255})) << atDesign(700 + 58, 400 - 38);
        EXPECT_EQ(renderer().counts().calls, 2);
        EXPECT_EQ(renderer().counts().batches, 1) << "two pictures of one page are one batch";
    }
}

// Whatever is wrong with an atlas, its pictures still load, from their own files.
TEST_F(AtlasTest, APictureLoadsFromItsOwnFileWhenItsAtlasCannotServeIt) {
    const struct {
        const char* what;
        std::string manifest;
        bool page;
    } cases[] = {
        {"the page is missing", kManifest, false},
        {"the page is not of its manifest's size", "page atlas_test.png 40 30\nleft.png 2 2 12 8 1\n", true},
        {"the region is not within its page", "page atlas_test.png 40 20\nleft.png 30 2 12 8 1\n", true},
        {"a line that does not read", "page atlas_test.png 40 20\nleft.png 2 two 12 8 1\n", true},
        {"a region before any page", "left.png 2 2 12 8 1\npage atlas_test.png 40 20\n", true},
        {"a page too large to load", "page atlas_test.png 40 99999\nleft.png 2 2 12 8 1\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir / "assets" / "atlas_test.png");
        if (c.page) writePage();
        writePng("left.png", 12, 8, {255, 255, 0, 255});
        writeManifest(c.manifest);
        layer()->removeAllChildren();
        h_.engine.textures().removeAllTextures();
        auto* s = layer()->addChild(eng::Sprite::create("left.png"));
        EXPECT_FALSE(s->getTexture()->isPlaceholder());
        EXPECT_EQ(s->getContentSize(), eng::Size(12, 8));
        s->setScale(10);
        s->setPosition(300, 400);
        draw();
        EXPECT_TRUE(near(atDesign(300, 400), {255, 255, 0, 255})) << atDesign(300, 400);
        EXPECT_TRUE(h_.engine.missingAssets().empty());
    }
}

// SDL's software renderer makes a page's copy in one piece: a page too large for one frame's
// uploads is not used there, its pictures loading from their own files. Any other renderer,
// and a smaller page, keep the atlas.
TEST_F(AtlasTest, ASoftwareRendererTakesTheLargestPagesPicturesFromTheirOwnFiles) {
    const int big = 1300;  // 6.4 MiB, over the software renderer's largest page
    static_assert(size_t{big} * big * 4 > plat::AssetLoader::kLargestReadablePage);
    writePng("atlas_big.png", big, big, {255, 0, 0, 255});
    writePage();
    writePng("left.png", 12, 8, {255, 255, 0, 255});
    const struct {
        const char* what;
        const char* page;
        bool readable, region;
    } cases[] = {
        {"a large page, software renderer", "page atlas_big.png 1300 1300\n", true, false},
        {"a large page, other renderers", "page atlas_big.png 1300 1300\n", false, true},
        {"a small page, software renderer", "page atlas_test.png 40 20\n", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeManifest(std::string(c.page) + "left.png 2 2 12 8 1\n");
        plat::RenderContext context;
        context.readable = c.readable;
        static_cast<plat::AssetLoader&>(h_.engine.loader()).decodeFor(context);
        const auto picture = h_.engine.loader().loadTexture("left.png");
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(dynamic_cast<const eng::TextureRegion*>(picture.get()) != nullptr, c.region);
        EXPECT_EQ(picture->getWidth(), 12);
        EXPECT_EQ(picture->getHeight(), 8);
    }
}

// The idle budget pays for pixels, not names: a region whose page is still shown costs nothing to
// keep, and one that alone would keep its page alive costs the whole page.
TEST_F(AtlasTest, AGoneScenesRegionsCostTheirPageWhenNothingElseHoldsIt) {
    writePage();
    writePng("other.png", 10, 10, {255, 255, 0, 255});
    writeManifest(kManifest);
    eng::TextureCache& cache = h_.engine.textures();
    const size_t page = 40 * 20 * 4, region = 12 * 8 * 4;
    auto next = [&](std::initializer_list<const char*> shown) {
        auto layer = eng::createNode<eng::Layer>();
        for (const char* f : shown) layer->addChild(eng::Sprite::create(f));
        h_.engine.director().replaceScene(eng::Scene::createWith(std::move(layer)), 0);
        h_.frame();
        h_.frame();
    };
    cache.setIdleBudget(400);  // room for other.png, not for the page
    for (const char* f : {"left.png", "right.png", "other.png"}) layer()->addChild(eng::Sprite::create(f));
    next({"right.png"});
    EXPECT_TRUE(cache.contains("left.png")) << "its page is shown anyway";
    EXPECT_TRUE(cache.contains("other.png"));
    cache.setIdleBudget(2 * region + page / 2);  // the regions' own size fits, their page does not
    next({"other.png"});
    EXPECT_FALSE(cache.contains("left.png"));
    EXPECT_FALSE(cache.contains("right.png"));
    cache.setIdleBudget(page);
    next({"left.png"});
    next({});
    EXPECT_TRUE(cache.contains("left.png"));
}

}  // namespace
