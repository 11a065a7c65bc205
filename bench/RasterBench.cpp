// Our own triangles (plat::raster) against SDL's software renderer drawing the same triangles
// (SDL_RenderGeometry) into the same 1280 x 720 window-format surface: the level screen's
// particles (40 turned stars of 5 to 50 pixels, added), a burst of 300 of them, and a large
// turned picture (800 x 600 at 20 degrees, blended); ours both bilinear and nearest. Ours may
// use a few threads on the large picture, so the times are wall-clock.

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "plat/sdl/Raster.h"

namespace {

constexpr int kW = 1280, kH = 720;

struct Window {
    Window() {
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
        SDL_FillRect(surface, nullptr, 0x204080);
        sdl = SDL_CreateSoftwareRenderer(surface);
        star = picture(64, 64, 0xfff0c060u);
        photo = picture(800, 600, 0xff60a0d0u);
        target = {static_cast<uint32_t*>(surface->pixels), surface->pitch / 4, kW, kH};
    }
    ~Window() {
        SDL_DestroyTexture(star);
        SDL_DestroyTexture(photo);
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    // A soft-edged disc with some texture in it, as the game's pictures.
    SDL_Texture* picture(int w, int h, uint32_t colour) {
        SDL_Texture* t = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        void* pixels = nullptr;
        int pitch = 0;
        SDL_LockTexture(t, nullptr, &pixels, &pitch);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float dx = (x - w / 2.f) / (w / 2.f), dy = (y - h / 2.f) / (h / 2.f);
                const float d = std::sqrt(dx * dx + dy * dy);
                const auto a = static_cast<uint32_t>(255 * std::clamp(1.2f - d, 0.f, 1.f) / 1.f);
                static_cast<uint32_t*>(pixels)[y * pitch / 4 + x] = std::min(a, 255u) << 24 | ((colour ^ (x * y)) & 0xffffff);
            }
        SDL_UnlockTexture(t);
        return t;
    }
    plat::blit::Source source(SDL_Texture* t) {
        void* pixels = nullptr;
        int pitch = 0, w = 0, h = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        SDL_LockTexture(t, nullptr, &pixels, &pitch);
        SDL_UnlockTexture(t);  // the software renderer's pixels stay where they are
        return {static_cast<const uint32_t*>(pixels), pitch / 4, w, h};
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    SDL_Texture *star = nullptr, *photo = nullptr;
    plat::blit::Target target;
};

// Quads as the renderer draws them: two triangles, bl br tr and bl tr tl.
using Quad = std::vector<plat::raster::Vertex>;

Quad quad(float cx, float cy, float w, float h, float degrees, SDL_Color c) {
    const float r = degrees * static_cast<float>(M_PI) / 180, cs = std::cos(r), sn = std::sin(r);
    auto corner = [&](float x, float y, float u, float v) {
        return plat::raster::Vertex{cx + x * cs - y * sn, cy + x * sn + y * cs, c.r, c.g, c.b, c.a, u, v};
    };
    const auto bl = corner(-w / 2, h / 2, 0, 1), br = corner(w / 2, h / 2, 1, 1), tr = corner(w / 2, -h / 2, 1, 0),
               tl = corner(-w / 2, -h / 2, 0, 0);
    return {bl, br, tr, bl, tr, tl};
}

std::vector<Quad> stars(int n) {
    std::vector<Quad> out;
    uint32_t seed = 12345;
    auto next = [&](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1 << 24);
    };
    for (int i = 0; i < n; ++i) {
        const float size = next(5, 50);
        const SDL_Color c{255, 242, static_cast<Uint8>(next(150, 255)), static_cast<Uint8>(next(40, 255))};
        out.push_back(quad(next(0, kW), next(0, kH), size, size, next(0, 360), c));
    }
    return out;
}

void drawSdl(Window& w, SDL_Texture* t, const std::vector<Quad>& quads, SDL_BlendMode mode) {
    SDL_SetTextureBlendMode(t, mode);
    for (const Quad& q : quads) {
        SDL_Vertex v[6];
        for (int i = 0; i < 6; ++i) v[i] = {{q[i].x, q[i].y}, {q[i].r, q[i].g, q[i].b, q[i].a}, {q[i].u, q[i].v}};
        SDL_RenderGeometry(w.sdl, t, v, 6, nullptr, 0);
    }
    SDL_RenderFlush(w.sdl);
}

void drawOwn(Window& w, SDL_Texture* t, const std::vector<Quad>& quads, plat::blit::Mode mode, plat::raster::Filter f) {
    const plat::blit::Source src = w.source(t);
    for (const Quad& q : quads) plat::raster::triangles(q.data(), q.size(), &src, w.target, {0, 0, kW, kH}, mode, f);
}

void BM_StarsSdl(benchmark::State& state) {
    Window w;
    const auto quads = stars(static_cast<int>(state.range(0)));
    for (auto _ : state) drawSdl(w, w.star, quads, SDL_BLENDMODE_ADD);
}
void BM_StarsOwn(benchmark::State& state) {
    Window w;
    const auto quads = stars(static_cast<int>(state.range(0)));
    for (auto _ : state) drawOwn(w, w.star, quads, plat::blit::Mode::Add, plat::raster::Filter::Bilinear);
}
void BM_StarsOwnNearest(benchmark::State& state) {
    Window w;
    const auto quads = stars(static_cast<int>(state.range(0)));
    for (auto _ : state) drawOwn(w, w.star, quads, plat::blit::Mode::Add, plat::raster::Filter::Nearest);
}

std::vector<Quad> turned() { return {quad(640, 360, 800, 600, 20, {255, 255, 255, 230})}; }

void BM_TurnedPictureSdl(benchmark::State& state) {
    Window w;
    const auto quads = turned();
    for (auto _ : state) drawSdl(w, w.photo, quads, SDL_BLENDMODE_BLEND);
}
void BM_TurnedPictureOwn(benchmark::State& state) {
    Window w;
    const auto quads = turned();
    for (auto _ : state) drawOwn(w, w.photo, quads, plat::blit::Mode::Blend, plat::raster::Filter::Bilinear);
}
void BM_TurnedPictureOwnNearest(benchmark::State& state) {
    Window w;
    const auto quads = turned();
    for (auto _ : state) drawOwn(w, w.photo, quads, plat::blit::Mode::Blend, plat::raster::Filter::Nearest);
}

// The same picture copied one to one (plat::blit::copy), unturned: the measure of the work
// a sampled pixel is counted as when deciding on threads.
void BM_CopyPictureBlend(benchmark::State& state) {
    Window w;
    const plat::blit::Source src = w.source(w.photo);
    for (auto _ : state) plat::blit::copy(src, w.target, 240, 60, {0, 0, kW, kH}, {255, 255, 255, 230}, plat::blit::Mode::Blend);
}

BENCHMARK(BM_StarsSdl)->Arg(40)->Arg(300)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_StarsOwn)->Arg(40)->Arg(300)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_StarsOwnNearest)->Arg(40)->Arg(300)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_TurnedPictureSdl)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_TurnedPictureOwn)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_TurnedPictureOwnNearest)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CopyPictureBlend)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
