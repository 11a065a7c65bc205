// Our own triangles against SDL's software renderer on the same triangles, their shared edges,
// their independence from the clip they are drawn in, and the triangles that draw nothing.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "plat/sdl/Raster.h"

namespace {

using plat::blit::Box;
using plat::blit::Mode;
using plat::blit::Source;
using plat::blit::Target;
using plat::raster::Filter;
using plat::raster::Vertex;

constexpr uint32_t kBackground = 0xff1010dcu;  // deep blue: nothing drawn here has much blue

struct Pixels {
    int w, h;
    std::vector<uint32_t> p;
    Pixels(int w_, int h_, uint32_t fill = kBackground) : w(w_), h(h_), p(static_cast<size_t>(w_ * h_), fill) {}
    Target target() { return {p.data(), w, w, h}; }
    Source source() const { return {p.data(), w, w, h}; }
};

int channelDiff(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)));
    return worst;
}

struct Case {
    const char* name;
    Vertex v[3];
    bool textured;
    uint8_t textureAlpha;
    Mode mode;
};

Vertex at(float x, float y, float u, float v, uint8_t r = 255, uint8_t g = 255, uint8_t b = 255, uint8_t a = 255) {
    return {x, y, r, g, b, a, u, v};
}

SDL_BlendMode sdlMode(Mode m) {
    return m == Mode::Replace ? SDL_BLENDMODE_NONE : m == Mode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// SDL's software renderer snaps vertices to whole pixels and samples the nearest texel, we
// sample bilinearly: on whole-pixel vertices and a smooth picture (2 levels a texel) the two
// agree within a texel's step and a little rounding, while a wrong pixel covered or missed
// (blue against no blue), a flipped coordinate or a wrong blend is far off.
TEST(Raster, DrawsTheTrianglesOfSdlsSoftwareRenderer) {
    const Case cases[] = {
        {"copied", {at(10, 10, 0, 0), at(150, 30, 1, 0), at(40, 170, 0, 1)}, true, 255, Mode::Replace},
        {"other winding, blended", {at(10, 10, 0, 0), at(40, 170, 0, 1), at(150, 30, 1, 0)}, true, 160, Mode::Blend},
        {"added with a tint",
         {at(20, 180, 0, 1, 255, 200, 100, 180), at(180, 150, 1, 1, 255, 200, 100, 180), at(100, 5, 0.5f, 0, 255, 200, 100, 180)},
         true, 220, Mode::Add},
        {"colours per vertex",
         {at(5, 5, 0, 0, 255, 40, 40, 250), at(190, 20, 1, 0, 40, 255, 40, 120), at(60, 190, 0, 1, 40, 40, 255, 200)},
         true, 255, Mode::Blend},
        {"magnified", {at(-40, -30, 0.2f, 0.2f), at(230, 60, 0.6f, 0.2f), at(50, 240, 0.2f, 0.7f)}, true, 200, Mode::Blend},
        {"sliver", {at(3, 100, 0, 0), at(197, 104, 1, 0), at(100, 101, 0, 1)}, true, 255, Mode::Blend},
        {"colour alone, per vertex",
         {at(30, 10, 0, 0, 250, 30, 30, 255), at(180, 90, 0, 0, 30, 250, 30, 100), at(20, 170, 0, 0, 250, 250, 30, 180)},
         false, 255, Mode::Blend},
        {"colour alone, copied", {at(30, 10, 0, 0, 200, 150, 50), at(20, 170, 0, 0, 200, 150, 50), at(180, 90, 0, 0, 200, 150, 50)},
         false, 255, Mode::Replace},
    };
    constexpr int kSize = 200, kTexture = 64;
    for (const Case& c : cases) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGB888);
        ASSERT_NE(surface, nullptr);
        SDL_FillRect(surface, nullptr, kBackground);
        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr);
        SDL_Texture* tex = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kTexture, kTexture);
        void* texels = nullptr;
        int pitch = 0;
        ASSERT_EQ(SDL_LockTexture(tex, nullptr, &texels, &pitch), 0);
        for (int y = 0; y < kTexture; ++y)
            for (int x = 0; x < kTexture; ++x)
                static_cast<uint32_t*>(texels)[y * pitch / 4 + x] =
                    static_cast<uint32_t>(c.textureAlpha) << 24 | static_cast<uint32_t>(60 + 2 * x) << 16 |
                    static_cast<uint32_t>(60 + 2 * y) << 8;
        const Source source{static_cast<const uint32_t*>(texels), pitch / 4, kTexture, kTexture};
        SDL_UnlockTexture(tex);
        SDL_SetTextureBlendMode(tex, sdlMode(c.mode));
        SDL_SetRenderDrawBlendMode(sdl, sdlMode(c.mode));
        SDL_Vertex sv[3];
        for (int i = 0; i < 3; ++i)
            sv[i] = {{c.v[i].x, c.v[i].y}, {c.v[i].r, c.v[i].g, c.v[i].b, c.v[i].a}, {c.v[i].u, c.v[i].v}};
        ASSERT_EQ(SDL_RenderGeometry(sdl, c.textured ? tex : nullptr, sv, 3, nullptr, 0), 0);
        SDL_RenderFlush(sdl);

        Pixels ours(kSize, kSize);
        plat::raster::triangles(c.v, 3, c.textured ? &source : nullptr, ours.target(), {0, 0, kSize, kSize}, c.mode);
        int worst = 0, drawn = 0, wx = 0, wy = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const uint32_t theirs = static_cast<const uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x];
                const uint32_t mine = ours.p[static_cast<size_t>(y * kSize + x)];
                if ((mine & 0xffffff) != (kBackground & 0xffffff)) ++drawn;
                const int d = channelDiff(theirs, mine);
                if (d > worst) worst = d, wx = x, wy = y;
            }
        EXPECT_LE(worst, 6) << c.name << " at " << wx << "," << wy;
        EXPECT_GT(drawn, 50) << c.name;
        SDL_DestroyTexture(tex);
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
}

// Triangles of one colour added (1 each) over black count the times each pixel is drawn: a
// polygon cut into triangles must draw every pixel inside it once, those on the cuts included.
TEST(Raster, TrianglesSharingAnEdgeDrawEachPixelOnce) {
    struct Polygon {
        const char* name;
        std::vector<std::pair<float, float>> corners;  // convex, cut into a fan from the first
    };
    std::vector<Polygon> polygons = {
        // Edges through pixel centres: across, down and on the diagonal, as a picture's quad.
        {"square on pixel centres", {{10.5f, 10.5f}, {50.5f, 10.5f}, {50.5f, 50.5f}, {10.5f, 50.5f}}},
        {"diamond on pixel centres", {{64.5f, 4.5f}, {104.5f, 44.5f}, {64.5f, 84.5f}, {24.5f, 44.5f}}},
        {"parallelogram wound the other way", {{70.25f, 100.5f}, {90.5f, 120.75f}, {120.5f, 120.75f}, {100.25f, 100.5f}}},
    };
    Polygon turned{"turned quad", {}}, round{"thirteen sides", {}};
    for (int k = 0; k < 4; ++k) {
        const double a = 0.61 + k * M_PI / 2;
        turned.corners.emplace_back(static_cast<float>(80.3 + 31.7 * std::cos(a)), static_cast<float>(90.1 + 31.7 * std::sin(a)));
    }
    for (int k = 0; k < 13; ++k) {
        const double a = k * 2 * M_PI / 13 + 0.05 * (k % 3);
        round.corners.emplace_back(static_cast<float>(40.25 + 27 * std::cos(a)), static_cast<float>(95.75 + 27 * std::sin(a)));
    }
    polygons.push_back(turned);
    polygons.push_back(round);

    constexpr int kSize = 128;
    for (const Polygon& poly : polygons) {
        std::vector<Vertex> fan;
        const auto& c = poly.corners;
        for (size_t i = 1; i + 1 < c.size(); ++i)
            for (size_t k : {size_t{0}, i, i + 1}) fan.push_back(at(c[k].first, c[k].second, 0, 0, 1, 1, 1, 255));
        // In one call (where two triangles make a quad, drawn as one) and a triangle a call.
        Pixels counts(kSize, kSize, 0xff000000u), apart(kSize, kSize, 0xff000000u);
        plat::raster::triangles(fan.data(), fan.size(), nullptr, counts.target(), {0, 0, kSize, kSize}, Mode::Add);
        for (size_t i = 0; i < fan.size(); i += 3)
            plat::raster::triangles(&fan[i], 3, nullptr, apart.target(), {0, 0, kSize, kSize}, Mode::Add);
        ASSERT_EQ(counts.p, apart.p) << poly.name;
        // The polygon's own winding decides which side of each edge is inside.
        double area = 0;
        for (size_t i = 0; i < c.size(); ++i) {
            const auto& p = c[i];
            const auto& q = c[(i + 1) % c.size()];
            area += p.first * q.second - q.first * p.second;
        }
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                double nearest = 1e9;  // signed distance to the nearest edge, positive inside
                for (size_t i = 0; i < c.size(); ++i) {
                    const auto& p = c[i];
                    const auto& q = c[(i + 1) % c.size()];
                    const double ex = q.first - p.first, ey = q.second - p.second;
                    const double side = (ex * (y + 0.5 - p.second) - ey * (x + 0.5 - p.first)) / std::hypot(ex, ey);
                    nearest = std::min(nearest, area > 0 ? side : -side);
                }
                const uint32_t n = counts.p[static_cast<size_t>(y * kSize + x)] & 0xff;
                ASSERT_LE(n, 1u) << poly.name << " drew " << x << "," << y << " twice";
                if (nearest > 0.01) {
                    ASSERT_EQ(n, 1u) << poly.name << " left " << x << "," << y;
                } else if (nearest < -0.01) {
                    ASSERT_EQ(n, 0u) << poly.name << " drew " << x << "," << y << " outside";
                }
            }
    }
}

// The window draws again only the rectangles that changed: every pixel must come out the same
// drawn in any rectangle as in the whole frame, whatever the sampling, mode or size (a triangle
// large enough to be drawn in bands on threads included).
TEST(Raster, APixelIsTheSameWhateverClipItIsDrawnIn) {
    constexpr int kW = 1100, kH = 1000;
    Pixels picture(37, 23);
    for (size_t i = 0; i < picture.p.size(); ++i) picture.p[i] = static_cast<uint32_t>(i * 2654435761u) | 0x40000000u;
    const Source tex = picture.source();
    struct Call {
        std::vector<Vertex> v;
        bool textured;
        Mode mode;
        Filter filter;
    };
    const std::vector<Call> scene = {
        {{at(-50.3f, -20.7f, 0, 0, 200, 255, 255, 200), at(1180.2f, 90.4f, 1, 0), at(300.6f, 1090.9f, 0, 1, 255, 255, 120, 255)},
         true, Mode::Blend, Filter::Bilinear},
        {{at(100.25f, 600.5f, 0.1f, 0.9f), at(420.75f, 505.1f, 0.9f, 0.8f), at(260.4f, 980.6f, 0.4f, 0.1f)},
         true, Mode::Add, Filter::Nearest},
        {{at(700.1f, 100.9f, 0, 0, 255, 255, 255, 90), at(1050.8f, 400.3f, 1, 1, 255, 255, 255, 90), at(650.3f, 600.2f, 0, 1, 255, 255, 255, 90)},
         true, Mode::Replace, Filter::Bilinear},
        // A turned picture's quad, drawn as one.
        {{at(600.3f, 20.6f, 0, 1, 255, 255, 255, 200), at(900.1f, 130.4f, 1, 1, 255, 255, 255, 200),
          at(820.5f, 350.2f, 1, 0, 255, 255, 255, 200), at(600.3f, 20.6f, 0, 1, 255, 255, 255, 200),
          at(820.5f, 350.2f, 1, 0, 255, 255, 255, 200), at(520.7f, 240.4f, 0, 0, 255, 255, 255, 200)},
         true, Mode::Blend, Filter::Bilinear},
        {{at(500.5f, 500.5f, 0, 0, 255, 0, 0, 255), at(900.2f, 880.7f, 0, 0, 0, 255, 0, 60), at(560.9f, 990.1f, 0, 0, 0, 0, 255, 160)},
         false, Mode::Blend, Filter::Bilinear},
    };
    auto draw = [&](Pixels& into, const Box& clip) {
        for (const Call& c : scene)
            plat::raster::triangles(c.v.data(), c.v.size(), c.textured ? &tex : nullptr, into.target(), clip, c.mode, c.filter);
    };
    Pixels whole(kW, kH), tiled(kW, kH);
    draw(whole, {0, 0, kW, kH});
    for (int y = 0; y < kH; y += 83)
        for (int x = 0; x < kW; x += 97) draw(tiled, {x, y, x + 97, y + 83});
    int differ = 0;
    for (size_t i = 0; i < whole.p.size(); ++i) differ += whole.p[i] != tiled.p[i];
    EXPECT_EQ(differ, 0);
}

TEST(Raster, TrianglesWithNothingToDrawLeaveThePixels) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Nothing {
        const char* name;
        std::vector<Vertex> v;
        Box clip;
        uint8_t alpha;
    };
    const Box all{0, 0, 64, 64};
    const std::vector<Nothing> cases = {
        {"flat", {at(5, 5, 0, 0), at(30, 30, 1, 0), at(60, 60, 0, 1)}, all, 255},
        {"a point", {at(20, 20, 0, 0), at(20, 20, 1, 0), at(20, 20, 0, 1)}, all, 255},
        {"thinner than a pixel's centre", {at(5, 10.1f, 0, 0), at(60, 10.2f, 1, 0), at(30, 10.4f, 0, 1)}, all, 255},
        {"left of the target", {at(-50, 5, 0, 0), at(-1, 30, 1, 0), at(-30, 60, 0, 1)}, all, 255},
        {"below it", {at(5, 70, 0, 0), at(60, 64, 1, 0), at(30, 400, 0, 1)}, all, 255},
        {"far away", {at(-1e9f, 1e9f, 0, 0), at(-2e9f, 1e9f, 1, 0), at(-1e9f, 3e9f, 0, 1)}, all, 255},
        {"not a number", {at(nan, 5, 0, 0), at(60, 5, 1, 0), at(30, 60, 0, 1)}, all, 255},
        {"infinite", {at(5, 5, 0, 0), at(inf, 5, 1, 0), at(30, 60, 0, 1)}, all, 255},
        {"texture coordinate not a number", {at(5, 5, nan, 0), at(60, 5, 1, 0), at(30, 60, 0, 1)}, all, 255},
        {"clipped away", {at(5, 5, 0, 0), at(60, 5, 1, 0), at(30, 60, 0, 1)}, {40, 40, 40, 64}, 255},
        {"clip off the target", {at(5, 5, 0, 0), at(60, 5, 1, 0), at(30, 60, 0, 1)}, {64, 0, 128, 64}, 255},
        {"two vertices only", {at(5, 5, 0, 0), at(60, 5, 1, 0)}, all, 255},
        {"transparent", {at(5, 5, 0, 0), at(60, 5, 1, 0), at(30, 60, 0, 1)}, all, 0},
    };
    Pixels picture(4, 4, 0xffffffffu);
    const Source tex = picture.source();
    for (const Nothing& c : cases) {
        std::vector<Vertex> v = c.v;
        for (Vertex& x : v) x.a = c.alpha;
        Pixels out(64, 64);
        plat::raster::triangles(v.data(), v.size(), &tex, out.target(), c.clip, Mode::Blend);
        int changed = 0;
        for (uint32_t p : out.p) changed += p != kBackground;
        EXPECT_EQ(changed, 0) << c.name;
    }
    // Vertices two million pixels away still make a triangle over all of it.
    const Vertex huge[3] = {at(-1e6f, -1e6f, 0, 0), at(2e6f, -1e6f, 1, 0), at(-1e6f, 2e6f, 0, 1)};
    Pixels out(64, 64);
    plat::raster::triangles(huge, 3, &tex, out.target(), all, Mode::Replace);
    int white = 0;
    for (uint32_t p : out.p) white += p == 0xffffffffu;
    EXPECT_EQ(white, 64 * 64);
}

}  // namespace
