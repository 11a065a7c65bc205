/*
 * Checks how particle descriptions are read, first as text and then through the engine. The small
 * helpers assemble plist text, with pictures embedded as base64, gzipped or not. The
 * ParticleReader tests hand that text straight to readParticleFile() and look at the config or the
 * error. The ParticleFiles tests write it to the fixture's asset folder and follow it through the
 * engine's loading, the texture cache, the reports of broken files and the number of live
 * particles.
 */
#include <zlib.h>

#include "Fixture.h"
#include "eng/ParticleSystem.h"
#include "plat/ParticleReader.h"

namespace {

// Entries go in as they are, without escaping, so a test can put malformed elements inside a
// well-formed frame.
std::string plist(const std::string& entries) {
    return "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>" + entries + "</dict></plist>";
}
// std::to_string writes plain decimals with six places: 0.4 becomes 0.400000, and 1e300 a run of
// 301 digits with no exponent.
std::string real(const std::string& k, double v) {
    return "<key>" + k + "</key><real>" + std::to_string(v) + "</real>";
}
std::string str(const std::string& k, const std::string& v) { return "<key>" + k + "</key><string>" + v + "</string>"; }

// Takes three bytes as one 24-bit number and writes it as four 6-bit indexes into the alphabet:
// "abc" is 0x616263, which splits into 24, 22, 9, 35 and gives "YWJj".
std::string base64(const std::string& bytes) {
    static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap round for input shorter than two
    // bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        // Going through uint8_t matters where char is signed: a byte of 0x80 or more would
        // otherwise spread its sign over the higher bits.
        const auto n = (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8) | uint8_t(bytes[i + 2]);
        for (int s : {18, 12, 6, 0}) out += a[(n >> s) & 63];
    }
    // One or two bytes are left over, and '=' fills the group to four characters: "a" gives "YQ=="
    // and "ab" gives "YWI=". Input whose length divides by three, or is empty, skips this.
    if (i < bytes.size()) {
        uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) n |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        out += a[(n >> 18) & 63];
        out += a[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? a[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string gzip(const std::string& bytes) {
    z_stream zs{};
    // Window bits of 15 plus 16 make zlib write a gzip header and trailer instead of its own.
    deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // The spare 1024 bytes cover the header, the trailer and data that does not shrink, so one
    // deflate() call with Z_FINISH can complete these small inputs.
    std::string out(bytes.size() + 1024, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// A complete gravity-mode description that the tests extend by appending entries. It names no
// picture, so each test that needs one adds its own.
const std::string kGravity = real("maxParticles", 60) + real("duration", 0.5) + real("particleLifespan", 0.4) +
                             real("particleLifespanVariance", 0.1) + real("angle", 90) + real("angleVariance", 20) +
                             real("speed", 200) + real("gravityy", -300) + real("startParticleSize", 16) +
                             real("finishParticleSize", 4) + real("startColorRed", 0.5) +
                             real("startColorAlpha", 1) + real("finishColorAlpha", 0) +
                             real("sourcePositionVariancex", 20) + real("blendFuncSource", 770) +
                             real("blendFuncDestination", 1) + "<key>emitterType</key><integer>0</integer>";

TEST(ParticleReader, ReadsBothModesAndTheBlendFunctions) {
    auto g = plat::readParticleFile(plist(kGravity + str("textureFileName", "star.png")));
    ASSERT_TRUE(g.file) << g.error;
    const eng::ParticleConfig& c = g.file->config;
    EXPECT_EQ(c.mode, eng::ParticleConfig::Mode::Gravity);
    EXPECT_EQ(c.maxParticles, 60);
    EXPECT_DOUBLE_EQ(c.duration, 0.5);
    // Compared as float, since 0.4 rounds differently in float and double; duration is compared as
    // a double.
    EXPECT_FLOAT_EQ(c.lifespan, 0.4f);
    EXPECT_FLOAT_EQ(c.gravity.y, -300);
    EXPECT_FLOAT_EQ(c.startColor.r, 0.5f);
    EXPECT_FLOAT_EQ(c.endColor.a, 0);
    EXPECT_FLOAT_EQ(c.sourcePositionVariance.x, 20);
    EXPECT_EQ(c.blend, eng::BlendMode::Additive);
    EXPECT_EQ(g.file->textureFile, "star.png");

    // Radial mode: maxRadius is read as the radius a particle starts at and minRadius as the one
    // it ends at. With no duration given, the config holds -1.
    auto r = plat::readParticleFile(plist(real("maxParticles", 10) + "<key>emitterType</key><integer>1</integer>" +
                                          real("maxRadius", 100) + real("minRadius", 5) +
                                          real("rotatePerSecond", 90) + real("blendFuncSource", 1) +
                                          real("blendFuncDestination", 771)));
    ASSERT_TRUE(r.file) << r.error;
    EXPECT_EQ(r.file->config.mode, eng::ParticleConfig::Mode::Radial);
    EXPECT_FLOAT_EQ(r.file->config.startRadius, 100);
    EXPECT_FLOAT_EQ(r.file->config.endRadius, 5);
    EXPECT_FLOAT_EQ(r.file->config.rotatePerSecond, 90);
    EXPECT_EQ(r.file->config.blend, eng::BlendMode::Premultiplied);
    EXPECT_DOUBLE_EQ(r.file->config.duration, -1);
}

TEST(ParticleReader, RejectsMalformedFilesWithAReason) {
    // Each row pairs a label, shown when a check fails, with text that must be refused. The bad
    // gzip row gives its length, 12, because the zero byte inside would otherwise end the string
    // early. The row with a factor far out of range holds blendFuncSource twice, 770 and then
    // 1e300, so the second cannot be skipped unnoticed. In the variance row 900 alone is not the
    // point: 900 + 200 makes 1100.
    const std::pair<const char*, std::string> bad[] = {
        {"empty", ""},
        {"not xml", "\x01\x02garbage<<<"},
        {"not a plist", "<html><body/></html>"},
        {"no maxParticles", plist(real("speed", 3))},
        {"number that is not one", plist("<key>maxParticles</key><real>lots</real>")},
        {"infinite", plist("<key>maxParticles</key><real>inf</real>")},
        {"key without value", "<plist><dict><key>maxParticles</key></dict></plist>"},
        {"bad base64", plist(kGravity + str("textureImageData", "!!!not*base64"))},
        {"bad gzip", plist(kGravity + str("textureImageData", base64(std::string("\x1f\x8b\x08\x00garbage", 12))))},
        {"blend factor far out of range", plist(kGravity + real("blendFuncSource", 1e300))},
        {"blend factor not whole", plist(real("maxParticles", 5) + real("blendFuncDestination", 1.5))},
        {"too many particles", plist(real("maxParticles", 100000))},
        {"particles larger than the screen", plist(real("maxParticles", 5) + real("startParticleSize", 2000))},
        {"size grown by its variance", plist(real("maxParticles", 5) + real("finishParticleSize", 900) +
                                             real("finishParticleSizeVariance", 200))},
        {"a number no float holds", plist(real("maxParticles", 5) + "<key>speed</key><real>1e300</real>")},
        {"truncated gzip", plist(kGravity + str("textureImageData", base64(gzip(std::string(4000, 'x')).substr(0, 30))))},
    };
    for (const auto& [what, text] : bad) {
        const auto r = plat::readParticleFile(text);
        EXPECT_FALSE(r.file) << what;
        EXPECT_FALSE(r.error.empty()) << what;
    }
}

using ParticleFiles = PlatformFixture;

TEST_F(ParticleFiles, EmbeddedAndNamedTexturesLoad) {
    writePng("star.png", 8, 8, {255, 255, 255, 255});
    const std::string png = readFile(dir / "assets" / "star.png");
    writeFile("named.plist", plist(kGravity + str("textureFileName", "star.png")));
    // Names a picture that does not exist beside the embedded one: the embedded one must be used,
    // and the name must not turn up among the missing assets checked at the end.
    writeFile("gzipped.plist", plist(kGravity + str("textureFileName", "x.png") + str("textureImageData", base64(gzip(png)))));
    writeFile("raw.plist", plist(kGravity + str("textureImageData", base64(png))));
    for (const char* f : {"named.plist", "gzipped.plist", "raw.plist"}) {
        const eng::ParticleConfig& c = h_.engine.particles(f);
        ASSERT_TRUE(c.texture) << f;
        EXPECT_EQ(c.texture->getWidth(), 8) << f;
        EXPECT_FALSE(c.texture->isPlaceholder()) << f;
    }
    EXPECT_TRUE(h_.engine.missingAssets().empty());
}

// The description is read once and kept; the picture it names is the texture cache's, and goes
// when the scenes that showed it have gone (an atlas page it is on with it).
TEST_F(ParticleFiles, ANamedPictureGoesWithTheScenesThatShowedIt) {
    writePng("star.png", 8, 8, {255, 255, 255, 255});
    writeFile("named.plist", plist(kGravity + str("textureFileName", "star.png")));
    eng::TextureCache& cache = h_.engine.textures();
    // With no budget for idle pictures, one that no scene shows any more is dropped instead of
    // being kept for later.
    cache.setIdleBudget(0);
    layer()->addChild(eng::ParticleSystem::create("named.plist"));
    // A weak pointer watches the texture without keeping it alive; a shared one would make the
    // expiry check below fail.
    std::weak_ptr<eng::Texture> star = cache.get("star.png");
    h_.engine.director().replaceScene(eng::Scene::createWith(eng::Layer::create()), 0);
    h_.frame();
    EXPECT_TRUE(star.expired());
    EXPECT_FALSE(cache.contains("star.png"));
    // Asking again must bring the picture back, since the one loaded before has expired. The
    // config is copied, not referenced.
    const eng::ParticleConfig again = h_.engine.particles("named.plist");
    ASSERT_TRUE(again.texture);
    EXPECT_EQ(again.texture->getWidth(), 8);
    EXPECT_FALSE(again.texture->isPlaceholder());
}

TEST_F(ParticleFiles, BrokenFilesEmitNothingAndAreReportedOnce) {
    writeFile("garbage.plist", "\x89\x01 garbage");
    writeFile("badpicture.plist", plist(kGravity + str("textureImageData", base64("not a png at all"))));
    // Three different failures: text that is no plist, a sound description whose picture does not
    // decode, and no file at all.
    for (const char* f : {"garbage.plist", "badpicture.plist", "missing.plist"}) {
        auto ps = eng::ParticleSystem::create(f);
        ASSERT_TRUE(ps) << f;
        auto* p = layer()->addChild(std::move(ps));
        // A second use of the same file, so that the count of one below shows the report is not
        // repeated.
        auto again = eng::ParticleSystem::create(f);
        h_.advance(1);
        EXPECT_EQ(p->getParticleCount(), 0) << f;
        EXPECT_EQ(logsWith(f), 1) << f;
    }
}

TEST_F(ParticleFiles, EmissionFollowsRateAndEndsAfterStopPlusLifespan) {
    writePng("star.png", 8, 8, {255, 255, 255, 255});
    // 60 particles over a lifespan of 0.4 s: 150 a second, forever.
    writeFile("burst.plist", plist(real("maxParticles", 60) + real("duration", -1) + real("particleLifespan", 0.4) +
                                   real("speed", 100) + real("startParticleSize", 10) +
                                   str("textureFileName", "star.png")));
    auto* p = layer()->addChild(eng::ParticleSystem::create("burst.plist"));
    p->setPosition(500, 400);
    // 150 a second for 0.2 s is 30 particles, and none has reached its 0.4 s yet; the margin of 4
    // allows for whole frames.
    h_.advance(0.2);
    EXPECT_NEAR(p->getParticleCount(), 30, 4);
    // By 1.2 s births and deaths balance at 150 x 0.4 = 60, which is also maxParticles, so the
    // count may sit a little below but not above.
    h_.advance(1);
    EXPECT_LE(p->getParticleCount(), 60);
    EXPECT_GE(p->getParticleCount(), 50);
    draw();
    saveFrame("zuva-particles.png");
    // Probes the emitter's own position. A particle 10 across moving at 100 a second needs about
    // 0.05 s to uncover it, and some seven more are born in that time.
    EXPECT_TRUE(near(atDesign(500, 400), {255, 255, 255, 255}, 40)) << atDesign(500, 400);
    p->stopSystem();
    // The last particle born before the stop lives 0.4 s more; two extra frames absorb the
    // rounding of time to whole steps.
    h_.advance(0.4 + 2 * test::Harness::kFrame);
    EXPECT_EQ(p->getParticleCount(), 0);
}

}  // namespace
