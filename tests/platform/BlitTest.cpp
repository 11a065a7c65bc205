// Our own blitters for the window that keeps its pixels: they must draw what SDL's software
// blitters draw (which the rest of the game, headless screenshots included, is drawn with), and
// each pixel the same whatever the clip it is drawn in.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "plat/sdl/Blit.h"
#include "plat/sdl/Owned.h"

namespace {

using plat::SurfacePtr;
namespace blit = plat::blit;

SurfacePtr noise(int w, int h, Uint32 format, unsigned seed) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Uint32 p = rng();
            // Some pixels fully transparent and some opaque, as in real pictures.
            if (x % 7 == 0) p &= 0x00ffffffu;
            if (x % 5 == 0) p |= 0xff000000u;
            static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = p;
        }
    return s;
}

SurfacePtr mirrored(SDL_Surface* s, bool fx, bool fy) {
    SurfacePtr m(SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, s->format->format));
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            static_cast<Uint32*>(m->pixels)[y * m->pitch / 4 + x] =
                static_cast<Uint32*>(s->pixels)[(fy ? s->h - 1 - y : y) * s->pitch / 4 + (fx ? s->w - 1 - x : x)];
    return m;
}

blit::Target target(SDL_Surface* s) { return {static_cast<uint32_t*>(s->pixels), s->pitch / 4, s->w, s->h}; }
blit::Source source(SDL_Surface* s) { return {static_cast<const uint32_t*>(s->pixels), s->pitch / 4, s->w, s->h}; }

int largestDifference(SDL_Surface* a, SDL_Surface* b) {
    int most = 0;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) {
            const Uint32 p = static_cast<Uint32*>(a->pixels)[y * a->pitch / 4 + x];
            const Uint32 q = static_cast<Uint32*>(b->pixels)[y * b->pitch / 4 + x];
            for (int shift = 0; shift <= 16; shift += 8)
                most = std::max(most, std::abs(static_cast<int>((p >> shift) & 255) - static_cast<int>((q >> shift) & 255)));
        }
    return most;
}

TEST(Blit, CopiesAsSdlsSoftwareBlittersDoInEveryModeTintAndMirror) {
    struct Case {
        blit::Mode mode;
        SDL_BlendMode sdl;
        blit::Tint tint;
    };
    const Case cases[] = {
        {blit::Mode::Replace, SDL_BLENDMODE_NONE, {}},
        {blit::Mode::Replace, SDL_BLENDMODE_NONE, {200, 120, 60, 255}},
        {blit::Mode::Blend, SDL_BLENDMODE_BLEND, {}},
        {blit::Mode::Blend, SDL_BLENDMODE_BLEND, {255, 255, 255, 128}},
        {blit::Mode::Blend, SDL_BLENDMODE_BLEND, {90, 200, 255, 40}},
        {blit::Mode::Add, SDL_BLENDMODE_ADD, {}},
        {blit::Mode::Add, SDL_BLENDMODE_ADD, {255, 100, 30, 200}},
    };
    const SurfacePtr picture = noise(37, 23, SDL_PIXELFORMAT_ARGB8888, 1);
    int k = 0;
    for (const Case& c : cases)
        for (int flips = 0; flips < 4; ++flips, ++k) {
            SCOPED_TRACE(k);
            const bool fx = flips & 1, fy = flips & 2;
            // The window's format, a backdrop of its own on each side.
            const SurfacePtr ours = noise(64, 48, SDL_PIXELFORMAT_RGB888, 2);
            const SurfacePtr sdls = noise(64, 48, SDL_PIXELFORMAT_RGB888, 2);
            blit::copy(source(picture.get()), target(ours.get()), 9, -5, {0, 0, 64, 48}, c.tint, c.mode, fx, fy);
            const SurfacePtr turned = mirrored(picture.get(), fx, fy);
            SDL_SetSurfaceBlendMode(turned.get(), c.sdl);
            SDL_SetSurfaceColorMod(turned.get(), c.tint.r, c.tint.g, c.tint.b);
            SDL_SetSurfaceAlphaMod(turned.get(), c.tint.a);
            SDL_Rect at{9, -5, 37, 23};
            ASSERT_EQ(SDL_BlitSurface(turned.get(), nullptr, sdls.get(), &at), 0);
            // SDL truncates each product (and divides by 256 in places) where we round: a few
            // steps apart at most, where a wrong channel or formula is tens.
            EXPECT_LE(largestDifference(ours.get(), sdls.get()), 3);
        }
}

TEST(Blit, FillsAsAStraightAlphaCoverOrAnAddition) {
    const SurfacePtr ours = noise(40, 30, SDL_PIXELFORMAT_RGB888, 3);
    const SurfacePtr before = noise(40, 30, SDL_PIXELFORMAT_RGB888, 3);
    const blit::Tint dark{0, 0, 0, 191};
    blit::fill(target(ours.get()), {3, 4, 30, 20}, {0, 0, 40, 30}, dark, blit::Mode::Blend);
    blit::fill(target(ours.get()), {20, 10, 38, 28}, {0, 0, 40, 30}, {40, 80, 120, 255}, blit::Mode::Add);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const Uint32 was = static_cast<Uint32*>(before->pixels)[y * before->pitch / 4 + x];
            const Uint32 now = static_cast<Uint32*>(ours->pixels)[y * ours->pitch / 4 + x];
            for (int shift = 0, add = 120; shift <= 16; shift += 8, add -= 40) {
                double want = (was >> shift) & 255;
                if (x >= 3 && x < 30 && y >= 4 && y < 20) want = want * (255 - 191) / 255.0;
                if (x >= 20 && x < 38 && y >= 10 && y < 28) want = std::min(255.0, std::round(want) + add);
                EXPECT_NEAR(static_cast<double>((now >> shift) & 255), want, 1.0) << x << "," << y;
            }
        }
}

// A large picture (drawn in bands on threads) drawn whole, and again in stripes whose edges fall
// anywhere within the four pixels taken at a time: the same pixels.
TEST(Blit, EachPixelComesOutTheSameWhateverTheClipItIsDrawnIn) {
    const SurfacePtr picture = noise(1001, 700, SDL_PIXELFORMAT_ARGB8888, 4);
    for (const blit::Mode mode : {blit::Mode::Replace, blit::Mode::Blend, blit::Mode::Add}) {
        const blit::Tint tint{230, 140, 255, 170};
        const SurfacePtr whole = noise(1024, 720, SDL_PIXELFORMAT_RGB888, 5);
        const SurfacePtr stripes = noise(1024, 720, SDL_PIXELFORMAT_RGB888, 5);
        blit::copy(source(picture.get()), target(whole.get()), 11, 7, {0, 0, 1024, 720}, tint, mode, true, false);
        blit::fill(target(whole.get()), {5, 5, 1000, 700}, {0, 0, 1024, 720}, {10, 20, 30, 77}, blit::Mode::Blend);
        for (int x0 = 0, w = 1; x0 < 1024; x0 += w, w = w % 7 + 2) {
            const blit::Box clip{x0, 0, std::min(1024, x0 + w), 720};
            blit::copy(source(picture.get()), target(stripes.get()), 11, 7, clip, tint, mode, true, false);
            blit::fill(target(stripes.get()), {5, 5, 1000, 700}, clip, {10, 20, 30, 77}, blit::Mode::Blend);
        }
        EXPECT_EQ(largestDifference(whole.get(), stripes.get()), 0);
    }
}

// A picture drawn scaled straight from it is the scaled copy drawn one to one, pixel for pixel:
// the window takes one or the other from frame to frame.
TEST(Blit, DrawingScaledIsCopyingTheScaledPicture) {
    const SurfacePtr picture = noise(45, 31, SDL_PIXELFORMAT_ARGB8888, 6);
    for (const auto& [w, h] : {std::pair{117, 60}, std::pair{20, 13}, std::pair{45, 90}})
        for (int flips = 0; flips < 4; ++flips) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " flips " + std::to_string(flips));
            const bool fx = flips & 1, fy = flips & 2;
            const SurfacePtr copy(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
            blit::scale(source(picture.get()), target(copy.get()));
            const SurfacePtr viaCopy = noise(160, 100, SDL_PIXELFORMAT_RGB888, 7);
            const SurfacePtr direct = noise(160, 100, SDL_PIXELFORMAT_RGB888, 7);
            const blit::Tint tint{250, 190, 90, 200};
            const blit::Box clip{3, 2, 150, 97};
            blit::copy(source(copy.get()), target(viaCopy.get()), 17, 9, clip, tint, blit::Mode::Blend, fx, fy);
            blit::scaled(source(picture.get()), target(direct.get()), {17, 9, 17 + w, 9 + h}, clip, tint,
                         blit::Mode::Blend, fx, fy);
            EXPECT_EQ(largestDifference(viaCopy.get(), direct.get()), 0);
        }
}

// A picture going up to the renderer: our channel swap gives SDL's conversion, every width (the
// vector steps and the tail).
TEST(Blit, PutsDecodedPicturesInTheWindowsOrderAsSdlConvertsThem) {
    for (const int w : {1, 3, 4, 7, 64, 1283}) {
        SurfacePtr rgba = noise(w, 3, SDL_PIXELFORMAT_RGBA32, static_cast<unsigned>(w));
        SurfacePtr ours(SDL_CreateRGBSurfaceWithFormat(0, w, 3, 32, SDL_PIXELFORMAT_ARGB8888));
        SurfacePtr sdls(SDL_CreateRGBSurfaceWithFormat(0, w, 3, 32, SDL_PIXELFORMAT_ARGB8888));
        ASSERT_EQ(SDL_ConvertPixels(w, 3, SDL_PIXELFORMAT_RGBA32, rgba->pixels, rgba->pitch, SDL_PIXELFORMAT_ARGB8888,
                                    sdls->pixels, sdls->pitch),
                  0);
        for (int y = 0; y < 3; ++y)
            blit::rgbaToArgb(static_cast<const uint32_t*>(rgba->pixels) + y * rgba->pitch / 4,
                             static_cast<uint32_t*>(ours->pixels) + y * ours->pitch / 4, w);
        for (int y = 0; y < 3; ++y)  // alpha too, which largestDifference leaves out
            EXPECT_EQ(std::memcmp(static_cast<Uint8*>(ours->pixels) + y * ours->pitch,
                                  static_cast<Uint8*>(sdls->pixels) + y * sdls->pitch, static_cast<size_t>(w) * 4),
                      0)
                << w;
    }
}

}  // namespace
