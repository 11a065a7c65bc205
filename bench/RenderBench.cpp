// Headless frames through the software renderer: an empty frame as the reference, a typical
// activity screen, and 150 sprites with 300 particles drawn through the fast path against the
// same drawn through geometry only.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <filesystem>
#include <memory>

#include "Harness.h"
#include "eng/Label.h"
#include "eng/Layer.h"
#include "eng/ParticleSystem.h"
#include "eng/Sprite.h"
#include "plat/Platform.h"
#include "plat/sdl/SdlRenderer.h"
#include "plat/sdl/SdlTexture.h"

namespace {

// Only the folder part reaches the platform, as the asset directory; the labels name
// Andika-Bold.ttf themselves, so this path and those two strings have to agree.
const char* kFont = "/usr/share/fonts/truetype/andika/Andika-Bold.ttf";

// Fills the whole surface opaque, then zeroes the alpha of each pixel outside the ellipse that
// touches the four edges. At 150 x 90 the pixel (0, 0) gives dx = dy = -1, so 2 > 1 and it turns
// transparent, while the centre gives 0 and stays.
std::shared_ptr<plat::SdlTexture> solid(Uint8 r, Uint8 g, Uint8 b, int w, int h) {
    plat::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    // A soft round edge, as most of the game's pictures have.
    auto* px = static_cast<Uint8*>(s->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = (x - w / 2.f) / (w / 2.f), dy = (y - h / 2.f) / (h / 2.f);
            // RGBA32 keeps its bytes in the order R, G, B, A on either endianness, so offset 3 is
            // alpha; the row step is the pitch in bytes, which may exceed w * 4.
            if (dx * dx + dy * dy > 1) px[y * s->pitch + x * 4 + 3] = 0;
        }
    return plat::SdlTexture::fromSurface("bench", std::move(s));
}

// Builds one complete scene in its constructor, so that the timed loop has nothing to do but step
// frames.
struct Screen {
    enum class Kind { Empty, Activity, Busy };
    Screen(Kind kind, bool rotated, bool geometryOnly) {
        plat::Options o;
        o.headless = true;
        o.width = 1024;
        o.height = 768;
        o.audio = false;
        o.assetDir = std::filesystem::path(kFont).parent_path().string();
        std::string error;
        platform = plat::Platform::create(h.engine, o, &error);
        h.engine.director().setView(h.engine.director().createView("bench"));
        h.engine.director().getView()->setDesignResolutionSize(1024, 768, eng::ResolutionPolicy::ExactFit);
        // Set before the warm-up, so the warm-up and the measured frames are drawn the same way.
        static_cast<plat::SdlRenderer*>(h.engine.renderer())->setForceGeometry(geometryOnly);
        eng::Layer* layer = h.launch(eng::Layer::create());
        // The reference keeps the launched layer but gets no nodes, and needs no warm-up.
        if (kind == Kind::Empty) return;
        const int sprites = kind == Kind::Activity ? 60 : 150;
        if (kind == Kind::Activity) {
            auto bg = eng::Sprite::createWithTexture(solid(90, 160, 220, 1024, 768));
            bg->setPosition(512, 384);
            // 1024 * 1.25 * 0.8 = 1024: the layer's squeeze below brings the background back to
            // the full design width.
            bg->setScaleX(1.25f);  // activities stretch their background under the squeeze
            layer->addChild(std::move(bg));
            layer->setScaleX(0.8f);
        }
        // One texture serves all the sprites.
        auto picture = solid(230, 120, 40, 150, 90);
        for (int i = 0; i < sprites; ++i) {
            auto s = eng::Sprite::createWithTexture(picture);
            // Scattered but repeatable: x stays in 80..959 and y in 60..709. Sprite 10 lands at 80
            // + 970 % 880 = 170 and 60 + 530 = 590.
            s->setPosition(static_cast<float>(80 + (i * 97) % 880), static_cast<float>(60 + (i * 53) % 650));
            // Angles run from 15 to 74 degrees, so no sprite is left upright.
            if (rotated) s->setRotation(static_cast<float>(15 + i % 60));
            layer->addChild(std::move(s));
        }
        if (kind == Kind::Activity) {
            layer->addChild(eng::Label::createWithTTF("Select the letter", "Andika-Bold.ttf", 48))->setPosition(512, 700);
            layer->addChild(eng::Label::createWithTTF("A  B  C", "Andika-Bold.ttf", 90))->setPosition(512, 120);
        }
        eng::ParticleConfig burst;
        burst.maxParticles = kind == Kind::Activity ? 120 : 300;
        burst.lifespan = 10;
        burst.speed = 20;
        burst.angleVariance = 180;
        burst.startSize = 24;
        burst.endSize = 8;
        burst.sourcePositionVariance = {400, 300};
        burst.blend = eng::BlendMode::Additive;
        burst.texture = solid(255, 255, 200, 32, 32);
        auto* ps = layer->addChild(eng::ParticleSystem::createWithConfig(burst));
        ps->setPosition(512, 384);
        // Let the emitter fill up before measuring.
        for (int i = 0; i < 240; ++i) h.frame();
    }
    // Declared before the platform, so it is destroyed after it: the platform was created on this
    // harness's engine.
    test::Harness h;
    std::unique_ptr<plat::Platform> platform;
};

// The screen is built before the loop and so stays untimed; its state carries over from one
// iteration to the next.
void frames(benchmark::State& state, Screen::Kind kind, bool rotated, bool geometryOnly) {
    Screen screen(kind, rotated, geometryOnly);
    for (auto _ : state) screen.h.frame();
}

void BM_EmptyFrame(benchmark::State& s) { frames(s, Screen::Kind::Empty, false, false); }
void BM_ActivityScreen(benchmark::State& s) { frames(s, Screen::Kind::Activity, false, false); }
void BM_ActivityScreenRotated(benchmark::State& s) { frames(s, Screen::Kind::Activity, true, false); }
void BM_Busy150Sprites300Particles(benchmark::State& s) { frames(s, Screen::Kind::Busy, false, false); }
// Differs from the benchmark above in the last flag alone, so the gap between their times is what
// the fast path saves.
void BM_Busy150Sprites300ParticlesGeometryOnly(benchmark::State& s) { frames(s, Screen::Kind::Busy, false, true); }

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ActivityScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ActivityScreenRotated)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Busy150Sprites300Particles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Busy150Sprites300ParticlesGeometryOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
