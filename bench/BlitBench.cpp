// Our own blitters against SDL's software blitters on the same pixels: a window-sized picture
// copied, blended with an alpha modulation and the fade's darkening, and a picture scaled to the
// window. The window's format (XRGB8888) under pictures in ARGB8888, as in the game's window.
//
//   build/bench/zuva_bench_blit
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <random>

#include "plat/sdl/Blit.h"
#include "plat/sdl/Owned.h"

namespace {

using plat::SurfacePtr;
namespace blit = plat::blit;

constexpr int kW = 1280, kH = 720;

SurfacePtr picture(int w, int h, Uint32 format) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
    std::mt19937 rng(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = rng() | (x % 3 ? 0xff000000u : 0);
    return s;
}

blit::Target target(SDL_Surface* s) { return {static_cast<uint32_t*>(s->pixels), s->pitch / 4, s->w, s->h}; }
blit::Source source(SDL_Surface* s) { return {static_cast<const uint32_t*>(s->pixels), s->pitch / 4, s->w, s->h}; }

struct Pixels {
    SurfacePtr window = picture(kW, kH, SDL_PIXELFORMAT_RGB888);
    SurfacePtr backdrop = picture(kW, kH, SDL_PIXELFORMAT_ARGB8888);
    SurfacePtr small = picture(kW / 2, kH / 2, SDL_PIXELFORMAT_ARGB8888);
};

Pixels& pixels() {
    static Pixels p;
    return p;
}

// 0: copied opaque; 1: blended with an alpha modulation; 2: the fade's darkening; 3: scaled
// up to the window (bilinear), blended; 4: a decoded picture (RGBA) put in the window's order, as
// a picture going up to the renderer is.
void BM_Sdl(benchmark::State& state) {
    Pixels& p = pixels();
    const int what = static_cast<int>(state.range(0));
    SDL_Surface* pic = what == 3 ? p.small.get() : p.backdrop.get();
    SDL_SetSurfaceBlendMode(pic, what == 0 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(pic, what == 1 ? 200 : 255);
    SDL_SetSurfaceColorMod(pic, 255, 255, 255);
    // The fade and the scaled picture as the game drew them before: SDL's software renderer on
    // the window's pixels.
    SDL_Renderer* soft = what >= 2 ? SDL_CreateSoftwareRenderer(p.window.get()) : nullptr;
    SDL_Texture* tex = what == 3 ? SDL_CreateTextureFromSurface(soft, pic) : nullptr;
    if (soft) {
        SDL_SetRenderDrawBlendMode(soft, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(soft, 0, 0, 0, 140);
    }
    if (tex) {
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    }
    for (auto _ : state) {
        SDL_Rect all{0, 0, kW, kH};
        if (what == 4) {
            SDL_ConvertPixels(kW, kH, SDL_PIXELFORMAT_RGBA32, pic->pixels, pic->pitch, SDL_PIXELFORMAT_ARGB8888,
                              p.window->pixels, p.window->pitch);
        } else if (tex) {
            SDL_RenderCopy(soft, tex, nullptr, &all);
            SDL_RenderFlush(soft);
        } else if (soft) {
            SDL_RenderFillRect(soft, nullptr);
            SDL_RenderFlush(soft);
        } else {
            SDL_BlitSurface(pic, nullptr, p.window.get(), &all);
        }
        benchmark::ClobberMemory();
    }
    if (tex) SDL_DestroyTexture(tex);
    if (soft) SDL_DestroyRenderer(soft);
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void BM_Ours(benchmark::State& state) {
    Pixels& p = pixels();
    const int what = static_cast<int>(state.range(0));
    const blit::Box all{0, 0, kW, kH};
    for (auto _ : state) {
        switch (what) {
            case 0: blit::copy(source(p.backdrop.get()), target(p.window.get()), 0, 0, all, {}, blit::Mode::Replace); break;
            case 1:
                blit::copy(source(p.backdrop.get()), target(p.window.get()), 0, 0, all, {255, 255, 255, 200},
                           blit::Mode::Blend);
                break;
            case 2: blit::fill(target(p.window.get()), all, all, {0, 0, 0, 140}, blit::Mode::Blend); break;
            case 4:
                for (int y = 0; y < kH; ++y)
                    blit::rgbaToArgb(static_cast<const uint32_t*>(p.backdrop->pixels) + y * p.backdrop->pitch / 4,
                                     static_cast<uint32_t*>(p.window->pixels) + y * p.window->pitch / 4, kW);
                break;
            default: blit::scaled(source(p.small.get()), target(p.window.get()), all, all, {}, blit::Mode::Blend); break;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

}  // namespace

// Ours takes up to four threads for the blends (bands of rows), SDL's one: wall time is compared.
BENCHMARK(BM_Sdl)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_Ours)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
