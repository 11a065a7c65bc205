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

    // E at the centre of pixel x of row y is stepX * x + rowStart(y), both from the origin,
    // never from the clip.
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

Plane plane(const Corner (&p)[3], double q0, double q1, double q2, double det, int64_t x0, int64_t y0) {
    // Gradients per 1/256 of a pixel, from the vertices.
    const double ex1 = static_cast<double>(p[1].x - p[0].x), ey1 = static_cast<double>(p[1].y - p[0].y);
    const double ex2 = static_cast<double>(p[2].x - p[0].x), ey2 = static_cast<double>(p[2].y - p[0].y);
    const double gx = ((q1 - q0) * ey2 - (q2 - q0) * ey1) / det;
    const double gy = ((q2 - q0) * ex1 - (q1 - q0) * ex2) / det;
    const double cx = static_cast<double>(x0 * kSub + kHalf - p[0].x), cy = static_cast<double>(y0 * kSub + kHalf - p[0].y);
    return {toFixed((q0 + gx * cx + gy * cy) * kAttrOne), toFixed(gx * kSub * kAttrOne), toFixed(gy * kSub * kAttrOne)};
}

// a towards b by f/256, two channels a multiply (each in a 16-bit lane: 255 * 256 fits).
inline uint32_t lerp(uint32_t a, uint32_t b, uint32_t f) {
    const uint32_t g = 256 - f;
    const uint32_t rb = ((((a & 0x00ff00ffu) * g) + ((b & 0x00ff00ffu) * f)) >> 8) & 0x00ff00ffu;
    const uint32_t ag = ((((a >> 8) & 0x00ff00ffu) * g) + (((b >> 8) & 0x00ff00ffu) * f)) & 0xff00ff00u;
    return rb | ag;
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
    return lerp(lerp(p.row0[p.tx], p.row0[tx1], p.fx), lerp(p.row1[p.tx], p.row1[tx1], p.fx), p.fy);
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
    Edge edges[3];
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
    Stepper lower[3], upper[3];
    int nLower = 0, nUpper = 0;
    int64_t flat[3];  // rowStart of the edges that run along the rows
    int64_t flatStep[3];
    int nFlat = 0;
    for (const Edge& e : s.edges) {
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

void triangle(const Vertex* v0, const Vertex* v1, const Vertex* v2, const Source* tex, const Target& dst,
              const Box& box, Mode mode, Filter filter) {
    const bool textured = tex != nullptr;
    if (!finite(*v0, textured) || !finite(*v1, textured) || !finite(*v2, textured)) return;
    Corner p[3] = {corner(*v0), corner(*v1), corner(*v2)};
    int64_t det = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
    if (det == 0) return;
    if (det < 0) {  // wound the other way: the same triangle with two corners swapped
        std::swap(p[1], p[2]);
        std::swap(v1, v2);
        det = -det;
    }
    const bool shaded = !(v0->r == v1->r && v1->r == v2->r && v0->g == v1->g && v1->g == v2->g && v0->b == v1->b &&
                          v1->b == v2->b && v0->a == v1->a && v1->a == v2->a);
    if (!shaded && v0->a == 0 && mode != Mode::Replace) return;

    // The pixels whose centres can be inside, before and after the clip.
    const int64_t minX = std::min({p[0].x, p[1].x, p[2].x}), maxX = std::max({p[0].x, p[1].x, p[2].x});
    const int64_t minY = std::min({p[0].y, p[1].y, p[2].y}), maxY = std::max({p[0].y, p[1].y, p[2].y});
    Setup s;
    s.x0 = -floorDiv(kHalf - minX, kSub);
    s.y0 = -floorDiv(kHalf - minY, kSub);
    s.left = std::max<int64_t>(s.x0, box.x0);
    s.right = std::min<int64_t>(floorDiv(maxX - kHalf, kSub), box.x1 - 1);
    s.top = std::max<int64_t>(s.y0, box.y0);
    s.bottom = std::min<int64_t>(floorDiv(maxY - kHalf, kSub), box.y1 - 1);
    if (s.left > s.right || s.top > s.bottom) return;

    s.edges[0] = Edge(p[0].x, p[0].y, p[1].x, p[1].y);
    s.edges[1] = Edge(p[1].x, p[1].y, p[2].x, p[2].y);
    s.edges[2] = Edge(p[2].x, p[2].y, p[0].x, p[0].y);
    const double area = static_cast<double>(det);
    const bool bilinear = filter == Filter::Bilinear;
    if (textured) {
        // Texel centres at half a texel: bilinear sampling starts half a texel back.
        const double w = tex->width, h = tex->height, back = bilinear ? 0.5 : 0;
        s.u = plane(p, v0->u * w - back, v1->u * w - back, v2->u * w - back, area, s.x0, s.y0);
        s.v = plane(p, v0->v * h - back, v1->v * h - back, v2->v * h - back, area, s.x0, s.y0);
    }
    if (shaded) {
        s.r = plane(p, v0->r, v1->r, v2->r, area, s.x0, s.y0);
        s.g = plane(p, v0->g, v1->g, v2->g, area, s.x0, s.y0);
        s.b = plane(p, v0->b, v1->b, v2->b, area, s.x0, s.y0);
        s.a = plane(p, v0->a, v1->a, v2->a, area, s.x0, s.y0);
    }
    s.tex = tex;
    s.dst = &dst;
    s.tint = {v0->r, v0->g, v0->b, v0->a};
    s.mode = mode;

    const Rows draw = rowsFor(textured, shaded, bilinear);
    const int64_t height = s.bottom - s.top + 1;
    // The work in copied pixels (blit::inBands' measure): about half the box is the triangle, and
    // a pixel sampled bilinearly costs about six copied ones, nearest three (RasterBench).
    const long cost = !textured ? 1 : bilinear ? 6 : 3;
    const long work = static_cast<long>(height * (s.right - s.left + 1) / 2) * cost;
    constexpr long kBandWork = 1L << 18;  // below two bands' worth one thread does it all
    if (work < 2 * kBandWork) {
        draw(s, s.top, s.bottom + 1);
        return;
    }
    blit::inBands(static_cast<int>(height), work, [&](int b0, int b1) { draw(s, s.top + b0, s.top + b1); });
}

}  // namespace

void triangles(const Vertex* vertices, size_t count, const Source* texture, const Target& dst, const Box& clip,
               Mode mode, Filter filter) {
    if (!vertices || !dst.pixels) return;
    if (texture && (!texture->pixels || texture->width <= 0 || texture->height <= 0)) return;
    const Box box = blit::intersect(clip, {0, 0, dst.width, dst.height});
    if (box.empty()) return;
    for (size_t i = 0; i + 3 <= count; i += 3)
        triangle(&vertices[i], &vertices[i + 1], &vertices[i + 2], texture, dst, box, mode, filter);
}

}  // namespace plat::raster
