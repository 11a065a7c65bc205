#include "plat/sdl/Raster.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plat::raster {

namespace {

using blit::Box;
using blit::Mode;
using blit::Source;
using blit::Target;
using blit::Tint;

// Vertices in 1/256 of a pixel; a pixel's centre is at 128 within it.
constexpr int kSubBits = 8;
constexpr int64_t kSub = int64_t{1} << kSubBits;
constexpr int64_t kHalf = kSub / 2;
// A vertex is kept within this many pixels of the origin: the edge functions' products then stay
// well within 64 bits (2^30 by 2^30), and nothing on a window moves.
constexpr float kFar = static_cast<float>(1 << 21);
// Texture coordinates (in texels) and colours are carried in 1/65536.
constexpr int kAttrBits = 16;
constexpr double kAttrOne = static_cast<double>(int64_t{1} << kAttrBits);
// Rows are drawn in runs of at most this many pixels, made in a buffer on the stack.
constexpr int kRun = 256;

int64_t floorDiv(int64_t a, int64_t b) {  // b > 0
    const int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// One edge, from a to b, of a triangle wound so that its inside is on the positive side of
// E(X, Y) = dx * (Y - ay) - dy * (X - ax).
struct Edge {
    int64_t dx = 0, dy = 0, ax = 0, ay = 0;
    int64_t bias = 0;  // 0 on a top or left edge (a centre on it is inside), 1 on the others

    Edge() = default;
    Edge(int64_t x0, int64_t y0, int64_t x1, int64_t y1) : dx(x1 - x0), dy(y1 - y0), ax(x0), ay(y0) {
        // With y down and this winding, a top edge runs rightwards and a left edge upwards.
        bias = ((dy == 0 && dx > 0) || dy < 0) ? 0 : 1;
    }

    // E less the bias at the centre of pixel x of row y is stepX * x + rowStart(y), both from
    // the origin, never from the clip: the centre is inside where that is not negative.
    int64_t rowStart(int64_t y) const { return dx * (y * kSub + kHalf - ay) - dy * (kHalf - ax) - bias; }
    int64_t stepX() const { return -dy * kSub; }
    int64_t stepY() const { return dx * kSub; }
};

// floor(n(y) / d) for n growing by k a row, stepped exactly without a division a row.
struct Stepper {
    int64_t q = 0, r = 0, d = 1, kq = 0, kr = 0;
    void start(int64_t n, int64_t d_, int64_t k) {
        d = d_;
        q = floorDiv(n, d);
        r = n - q * d;
        kq = floorDiv(k, d);
        kr = k - kq * d;
    }
    void next() {
        q += kq;
        r += kr;
        if (r >= d) {
            r -= d;
            ++q;
        }
    }
};

// A value over the triangle in 1/65536, at each pixel's centre: at + (x - x0) * dx + (y - y0) * dy
// in integers, from a corner of the triangle's own box.
struct Plane {
    int64_t at = 0, dx = 0, dy = 0;
};

int64_t toFixed(double v) {
    constexpr double kLimit = static_cast<double>(int64_t{1} << 50);
    return std::llround(std::clamp(v, -kLimit, kLimit));
}

struct Corner {
    int64_t x, y;  // in 1/256 of a pixel
};

// From the first three corners of `p`.
Plane plane(const Corner* p, double q0, double q1, double q2, double det, int64_t x0, int64_t y0) {
    // Gradients per 1/256 of a pixel, from the vertices.
    const double ex1 = static_cast<double>(p[1].x - p[0].x), ey1 = static_cast<double>(p[1].y - p[0].y);
    const double ex2 = static_cast<double>(p[2].x - p[0].x), ey2 = static_cast<double>(p[2].y - p[0].y);
    const double gx = ((q1 - q0) * ey2 - (q2 - q0) * ey1) / det;
    const double gy = ((q2 - q0) * ex1 - (q1 - q0) * ex2) / det;
    const double cx = static_cast<double>(x0 * kSub + kHalf - p[0].x), cy = static_cast<double>(y0 * kSub + kHalf - p[0].y);
    return {toFixed((q0 + gx * cx + gy * cy) * kAttrOne), toFixed(gx * kSub * kAttrOne), toFixed(gy * kSub * kAttrOne)};
}

// Where a bilinear sample falls: the texel at (tx, ty) of rows ty (`row0`) and the one below it
// (`row1`, the same at the last row), taken towards its right and lower neighbours by fx/256 and
// fy/256 (both 0 at the last column or row).
struct Tap {
    const uint32_t* row0;
    const uint32_t* row1;
    int tx;
    uint32_t fx, fy;
};

inline Tap tap(const Source& t, int64_t u, int64_t v, int64_t umax, int64_t vmax) {
    const int64_t uc = std::clamp<int64_t>(u, 0, umax), vc = std::clamp<int64_t>(v, 0, vmax);
    const int ty = static_cast<int>(vc >> kAttrBits);
    const uint32_t* row0 = t.pixels + static_cast<long>(ty) * t.pitch;
    return {row0, ty < t.height - 1 ? row0 + t.pitch : row0, static_cast<int>(uc >> kAttrBits),
            static_cast<uint32_t>((uc >> (kAttrBits - 8)) & 255), static_cast<uint32_t>((vc >> (kAttrBits - 8)) & 255)};
}

#if defined(__SSE2__)
// The sample's channels in the low four 16-bit lanes; the source at least two texels wide.
inline __m128i lanes(Tap p, int width) {
    // Two texels side by side a load: at the last column, the one before it and all of the last.
    if (p.tx == width - 1) {
        --p.tx;
        p.fx = 256;
    }
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p.row0 + p.tx)), zero);
    const __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p.row1 + p.tx)), zero);
    // Each lane at most 255 * 256: the sums fit 16 bits.
    const __m128i down = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(static_cast<short>(256 - p.fy))),
                                                      _mm_mullo_epi16(bottom, _mm_set1_epi16(static_cast<short>(p.fy)))),
                                        8);
    const auto a = static_cast<short>(256 - p.fx), b = static_cast<short>(p.fx);
    const __m128i across = _mm_mullo_epi16(down, _mm_set_epi16(b, b, b, b, a, a, a, a));
    return _mm_srli_epi16(_mm_add_epi16(across, _mm_srli_si128(across, 8)), 8);
}
#endif

inline uint32_t bilinear(const Tap& p, int width) {
#if defined(__SSE2__)
    if (width >= 2) {
        const __m128i c = lanes(p, width);
        return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(c, c)));
    }
#endif
    const int tx1 = p.tx + (p.tx < width - 1 ? 1 : 0);
    return blit::mix(blit::mix(p.row0[p.tx], p.row0[tx1], p.fx), blit::mix(p.row1[p.tx], p.row1[tx1], p.fx), p.fy);
}

inline uint32_t div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline uint32_t channelOf(int64_t q) {
    return static_cast<uint32_t>(std::clamp<int64_t>((q + (int64_t{1} << (kAttrBits - 1))) >> kAttrBits, 0, 255));
}

// Everything a row needs, made once a triangle.
struct Setup {
    Edge edges[4];
    int edgeCount = 3;
    Plane u, v, r, g, b, a;
    int64_t x0 = 0, y0 = 0;  // the corner the planes start from
    int64_t left = 0, right = 0, top = 0, bottom = 0;  // the pixels to look at, inclusive
    const Source* tex = nullptr;
    const Target* dst = nullptr;
    Tint tint;
    Mode mode = Mode::Blend;
};

template <bool kTextured, bool kShaded, bool kBilinear>
void run(const Setup& s, int64_t y, int64_t lo, int n, uint32_t* out) {
    uint32_t buf[kRun];
    const int64_t dx = lo - s.x0, dy = y - s.y0;
    if constexpr (kTextured) {
        const Source t = *s.tex;  // a copy the loops keep in registers
        int64_t u = s.u.at + dx * s.u.dx + dy * s.u.dy;
        int64_t v = s.v.at + dx * s.v.dx + dy * s.v.dy;
        const int64_t du = s.u.dx, dv = s.v.dx;
        if constexpr (kBilinear) {
            const int64_t umax = static_cast<int64_t>(t.width - 1) << kAttrBits;
            const int64_t vmax = static_cast<int64_t>(t.height - 1) << kAttrBits;
            int i = 0;
#if defined(__SSE2__)
            // Four samples stored at once: the row's kernel then reads them back whole, which
            // four separate stores would hold up.
            if (t.width >= 2) {
                for (; i + 4 <= n; i += 4) {
                    __m128i c[4];
                    for (__m128i& one : c) {
                        one = lanes(tap(t, u, v, umax, vmax), t.width);
                        u += du;
                        v += dv;
                    }
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(buf + i),
                                     _mm_packus_epi16(_mm_unpacklo_epi64(c[0], c[1]), _mm_unpacklo_epi64(c[2], c[3])));
                }
            }
#endif
            for (; i < n; ++i, u += du, v += dv) buf[i] = bilinear(tap(t, u, v, umax, vmax), t.width);
        } else {
            for (int i = 0; i < n; ++i, u += du, v += dv) {
                const int tx = static_cast<int>(std::clamp<int64_t>(u >> kAttrBits, 0, t.width - 1));
                const int ty = static_cast<int>(std::clamp<int64_t>(v >> kAttrBits, 0, t.height - 1));
                buf[i] = t.pixels[static_cast<long>(ty) * t.pitch + tx];
            }
        }
    } else {
        std::fill(buf, buf + n, 0xffffffffu);
    }
    if constexpr (kShaded) {
        int64_t r = s.r.at + dx * s.r.dx + dy * s.r.dy, g = s.g.at + dx * s.g.dx + dy * s.g.dy;
        int64_t b = s.b.at + dx * s.b.dx + dy * s.b.dy, a = s.a.at + dx * s.a.dx + dy * s.a.dy;
        for (int i = 0; i < n; ++i, r += s.r.dx, g += s.g.dx, b += s.b.dx, a += s.a.dx) {
            const uint32_t p = buf[i];
            buf[i] = div255((p >> 24) * channelOf(a)) << 24 | div255(((p >> 16) & 255) * channelOf(r)) << 16 |
                     div255(((p >> 8) & 255) * channelOf(g)) << 8 | div255((p & 255) * channelOf(b));
        }
    }
    blit::row(buf, out, n, kShaded ? Tint{} : s.tint, s.mode);
}

template <bool kTextured, bool kShaded, bool kBilinear>
void rows(const Setup& s, int64_t y0, int64_t y1) {
    // Each edge bounds a row on one side: a pixel x is inside when stepX * x + rowStart >= 0.
    Stepper lower[4], upper[4];
    int nLower = 0, nUpper = 0;
    int64_t flat[4];  // rowStart of the edges that run along the rows
    int64_t flatStep[4];
    int nFlat = 0;
    for (int i = 0; i < s.edgeCount; ++i) {
        const Edge& e = s.edges[i];
        const int64_t step = e.stepX(), at = e.rowStart(y0);
        if (step > 0) {
            lower[nLower++].start(at, step, e.stepY());  // x >= ceil(-at / step) = -floor(at / step)
        } else if (step < 0) {
            upper[nUpper++].start(at, -step, e.stepY());  // x <= floor(at / -step)
        } else {
            flat[nFlat] = at;
            flatStep[nFlat++] = e.stepY();
        }
    }
    for (int64_t y = y0; y < y1; ++y) {
        int64_t lo = s.left, hi = s.right;
        for (int i = 0; i < nLower; ++i) {
            lo = std::max(lo, -lower[i].q);
            lower[i].next();
        }
        for (int i = 0; i < nUpper; ++i) {
            hi = std::min(hi, upper[i].q);
            upper[i].next();
        }
        for (int i = 0; i < nFlat; ++i) {
            if (flat[i] < 0) hi = lo - 1;
            flat[i] += flatStep[i];
        }
        uint32_t* line = s.dst->pixels + y * s.dst->pitch;
        for (int64_t x = lo; x <= hi; x += kRun) {
            const int n = static_cast<int>(std::min<int64_t>(kRun, hi - x + 1));
            run<kTextured, kShaded, kBilinear>(s, y, x, n, line + x);
        }
    }
}

using Rows = void (*)(const Setup&, int64_t, int64_t);

Rows rowsFor(bool textured, bool shaded, bool bilinear) {
    if (!textured) return shaded ? rows<false, true, false> : rows<false, false, false>;
    if (bilinear) return shaded ? rows<true, true, true> : rows<true, false, true>;
    return shaded ? rows<true, true, false> : rows<true, false, false>;
}

bool finite(const Vertex& v, bool textured) {
    return std::isfinite(v.x) && std::isfinite(v.y) && (!textured || (std::isfinite(v.u) && std::isfinite(v.v)));
}

Corner corner(const Vertex& v) {
    return {std::llround(std::clamp(v.x, -kFar, kFar) * static_cast<float>(kSub)),
            std::llround(std::clamp(v.y, -kFar, kFar) * static_cast<float>(kSub))};
}

int64_t cross(const Corner& a, const Corner& b, const Corner& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool sameColour(const Vertex& a, const Vertex& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// A convex polygon of three or four corners: a triangle, or the two triangles of a quad drawn as
// one (coverage the same: its outer edges are theirs, and the diagonal's pixels went to one of
// them), its planes from the first three corners.
void polygon(const Vertex* (&v)[4], int n, const Source* tex, const Target& dst, const Box& box, Mode mode,
             Filter filter) {
    const bool textured = tex != nullptr;
    Corner p[4];
    for (int i = 0; i < n; ++i) {
        if (!finite(*v[i], textured)) return;
        p[i] = corner(*v[i]);
    }
    int64_t det = cross(p[0], p[1], p[2]);
    if (det == 0) return;
    if (det < 0) {  // wound the other way: the same corners the other way round
        std::swap(p[1], p[n - 1]);
        std::swap(v[1], v[n - 1]);
        if (n == 3) {
            det = -det;
        } else {
            det = cross(p[0], p[1], p[2]);
            if (det <= 0) return;
        }
    }
    bool shaded = false;
    for (int i = 1; i < n; ++i) shaded = shaded || !sameColour(*v[0], *v[i]);
    if (!shaded && v[0]->a == 0 && mode != Mode::Replace) return;

    // The pixels whose centres can be inside, before and after the clip.
    int64_t minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (int i = 1; i < n; ++i) {
        minX = std::min(minX, p[i].x);
        maxX = std::max(maxX, p[i].x);
        minY = std::min(minY, p[i].y);
        maxY = std::max(maxY, p[i].y);
    }
    Setup s;
    s.x0 = -floorDiv(kHalf - minX, kSub);
    s.y0 = -floorDiv(kHalf - minY, kSub);
    s.left = std::max<int64_t>(s.x0, box.x0);
    s.right = std::min<int64_t>(floorDiv(maxX - kHalf, kSub), box.x1 - 1);
    s.top = std::max<int64_t>(s.y0, box.y0);
    s.bottom = std::min<int64_t>(floorDiv(maxY - kHalf, kSub), box.y1 - 1);
    if (s.left > s.right || s.top > s.bottom) return;

    s.edgeCount = n;
    for (int i = 0; i < n; ++i) s.edges[i] = Edge(p[i].x, p[i].y, p[(i + 1) % n].x, p[(i + 1) % n].y);
    const double area = static_cast<double>(det);
    const bool bilinear = filter == Filter::Bilinear;
    if (textured) {
        // Texel centres at half a texel: bilinear sampling starts half a texel back.
        const double w = tex->width, h = tex->height, back = bilinear ? 0.5 : 0;
        s.u = plane(p, v[0]->u * w - back, v[1]->u * w - back, v[2]->u * w - back, area, s.x0, s.y0);
        s.v = plane(p, v[0]->v * h - back, v[1]->v * h - back, v[2]->v * h - back, area, s.x0, s.y0);
    }
    if (shaded) {
        s.r = plane(p, v[0]->r, v[1]->r, v[2]->r, area, s.x0, s.y0);
        s.g = plane(p, v[0]->g, v[1]->g, v[2]->g, area, s.x0, s.y0);
        s.b = plane(p, v[0]->b, v[1]->b, v[2]->b, area, s.x0, s.y0);
        s.a = plane(p, v[0]->a, v[1]->a, v[2]->a, area, s.x0, s.y0);
    }
    s.tex = tex;
    s.dst = &dst;
    s.tint = {v[0]->r, v[0]->g, v[0]->b, v[0]->a};
    s.mode = mode;

    const Rows draw = rowsFor(textured, shaded, bilinear);
    const int64_t height = s.bottom - s.top + 1;
    // The work in copied pixels (blit::inBands' measure): about half the box is a triangle, all
    // of it a quad, and a pixel sampled bilinearly costs about six copied ones, nearest three
    // (RasterBench).
    const long cost = !textured ? 1 : bilinear ? 6 : 3;
    const long work = static_cast<long>(height * (s.right - s.left + 1) / (n == 3 ? 2 : 1)) * cost;
    constexpr long kBandWork = 1L << 18;  // below two bands' worth one thread does it all
    if (work < 2 * kBandWork) {
        draw(s, s.top, s.bottom + 1);
        return;
    }
    blit::inBands(static_cast<int>(height), work, [&](int b0, int b1) { draw(s, s.top + b0, s.top + b1); });
}

// Two triangles (a, b, c) and (a, c, d) that make a quad one plane fits: a picture's quad, turned
// and scaled (within rounding a parallelogram, one colour, its texture laid on it evenly), and
// convex. Drawn as one it has half the runs of pixels to set up.
bool oneQuad(const Vertex* t, const Vertex* (&q)[4], bool textured) {
    const Vertex &a = t[0], &b = t[1], &c = t[2], &d = t[5];
    auto same = [](const Vertex& x, const Vertex& y) {
        return x.x == y.x && x.y == y.y && x.u == y.u && x.v == y.v && sameColour(x, y);
    };
    if (!same(t[3], a) || !same(t[4], c) || !sameColour(a, b) || !sameColour(a, c) || !sameColour(a, d)) return false;
    constexpr float kPosition = 1.f / 64, kTexture = 1e-4f;
    if (std::fabs(a.x + c.x - b.x - d.x) > kPosition || std::fabs(a.y + c.y - b.y - d.y) > kPosition) return false;
    if (textured && (std::fabs(a.u + c.u - b.u - d.u) > kTexture || std::fabs(a.v + c.v - b.v - d.v) > kTexture))
        return false;
    if (!finite(a, textured) || !finite(b, textured) || !finite(c, textured) || !finite(d, textured)) return false;
    const Corner p[4] = {corner(a), corner(b), corner(c), corner(d)};
    const int64_t turns[4] = {cross(p[0], p[1], p[2]), cross(p[1], p[2], p[3]), cross(p[2], p[3], p[0]),
                              cross(p[3], p[0], p[1])};
    const bool left = turns[0] > 0;
    for (int64_t turn : turns)
        if (turn == 0 || (turn > 0) != left) return false;
    q[0] = &a;
    q[1] = &b;
    q[2] = &c;
    q[3] = &d;
    return true;
}

}  // namespace

void triangles(const Vertex* vertices, size_t count, const Source* texture, const Target& dst, const Box& clip,
               Mode mode, Filter filter) {
    if (!vertices || !dst.pixels) return;
    if (texture && (!texture->pixels || texture->width <= 0 || texture->height <= 0)) return;
    const Box box = blit::intersect(clip, {0, 0, dst.width, dst.height});
    if (box.empty()) return;
    for (size_t i = 0; i + 3 <= count;) {
        const Vertex* corners[4] = {&vertices[i], &vertices[i + 1], &vertices[i + 2], nullptr};
        if (i + 6 <= count && oneQuad(&vertices[i], corners, texture != nullptr)) {
            polygon(corners, 4, texture, dst, box, mode, filter);
            i += 6;
        } else {
            polygon(corners, 3, texture, dst, box, mode, filter);
            i += 3;
        }
    }
}

}  // namespace plat::raster
