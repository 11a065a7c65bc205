/*
 * Draws into 32-bit pixel buffers in software: copying, filling and scaling pictures with a tint
 * and a mode. copy(), fill() and scaled() first cut their box to the clip and the target, then
 * inBands() shares the rows left among threads, and each band passes its rows to row(), which does
 * the tinting and mixing and leaves the target opaque. Scaled rows are resampled by scaledRow()
 * from positions worked out beforehand in Taps, and scale() writes them straight to its target.
 * One process-wide BandPool serves these calls, so a band must write only its own rows and keep
 * its scratch rows to itself.
 */
#include "plat/sdl/Blit.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plat::blit {

// Boxes that do not meet give an end at or before its start, which is not corrected here: callers
// ask empty() before they use the width or height.
Box intersect(const Box& a, const Box& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

namespace {

constexpr uint32_t kOpaque = 0xff000000u;

// x / 255, rounded, for x in [0, 255 * 255]: the same in the scalar and the vector code, so a
// pixel does not depend on whether it fell in a row's vector part or its tail.
inline uint32_t div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline uint32_t channel(uint32_t p, int shift) { return (p >> shift) & 0xffu; }

// One pixel of each mode, the scalar reference the vector code matches exactly.
inline uint32_t tinted(uint32_t s, Tint t, uint32_t& alpha) {
    // The source colour is not premultiplied: the tinted alpha goes out separately for over() and
    // added() to multiply by, and the colour returned has a zero top byte.
    alpha = div255(channel(s, 24) * t.a);
    return div255(channel(s, 16) * t.r) << 16 | div255(channel(s, 8) * t.g) << 8 | div255(channel(s, 0) * t.b);
}

// Both products are summed before the one division. As alpha and keep add up to 255, the sum stays
// within div255's range, and rounding happens once. Colour 200 at alpha 128 over 100: 25600 +
// 12700 = 38300, which gives 150.
inline uint32_t over(uint32_t colour, uint32_t alpha, uint32_t d) {
    const uint32_t keep = 255 - alpha;
    uint32_t out = kOpaque;
    for (int shift = 0; shift <= 16; shift += 8)
        out |= div255(channel(colour, shift) * alpha + channel(d, shift) * keep) << shift;
    return out;
}

// Here the product is divided first and the sum then held at 255, or a bright channel would carry
// into the next one: 200 at alpha 128 adds 100, and over 200 that makes 300, stored as 255.
inline uint32_t added(uint32_t colour, uint32_t alpha, uint32_t d) {
    uint32_t out = kOpaque;
    for (int shift = 0; shift <= 16; shift += 8)
        out |= std::min<uint32_t>(255, channel(d, shift) + div255(channel(colour, shift) * alpha)) << shift;
    return out;
}

inline uint32_t pixel(uint32_t s, uint32_t d, Tint t, Mode mode) {
    uint32_t alpha = 0;
    const uint32_t c = tinted(s, t, alpha);
    switch (mode) {
        // Replace ignores the alpha altogether: even a fully transparent source pixel overwrites
        // the target with its tinted colour.
        case Mode::Replace: return c | kOpaque;
        case Mode::Blend: return over(c, alpha, d);
        case Mode::Add: return added(c, alpha, d);
    }
    return d;
}

#if defined(__SSE2__)
// Four pixels at a time, each channel in a 16-bit lane (two pixels a register).
inline __m128i div255v(__m128i x) {
    // The lanes are unsigned 16-bit and do not overflow: the largest product, 65025, plus 128 and
    // then 254 is 65407.
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Each pixel's alpha lane copied into its four lanes.
inline __m128i alphas(__m128i x) {
    // Alpha is the top byte of a pixel, so once widened it is lane 3 of each half of the register.
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// Two pixels (16-bit lanes) of the source, tinted; their alphas in `alpha`.
inline __m128i tintedv(__m128i s, __m128i tint, __m128i& alpha) {
    // The low 16 bits are the whole product, since 255 * 255 fits in them.
    const __m128i c = div255v(_mm_mullo_epi16(s, tint));
    alpha = alphas(c);
    return c;
}

// Alpha lanes go through the same sums as the colours and come out meaningless, which does no harm
// because rowVector() sets the top byte of each pixel afterwards.
inline __m128i halfPixels(__m128i s, __m128i d, __m128i tint, Mode mode) {
    __m128i alpha;
    const __m128i c = tintedv(s, tint, alpha);
    if (mode == Mode::Blend) {
        const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
        return div255v(_mm_add_epi16(_mm_mullo_epi16(c, alpha), _mm_mullo_epi16(d, keep)));
    }
    if (mode == Mode::Add) return _mm_add_epi16(d, div255v(_mm_mullo_epi16(c, alpha)));  // saturated when packed
    return c;
}

// Handles whole groups of four and reports in `done` how many pixels that was; row() finishes the
// rest with pixel(). For n = 10, done is 8 and two are left.
void rowVector(const uint32_t* s, uint32_t* d, int n, Tint t, Mode mode, int& done) {
    const __m128i zero = _mm_setzero_si128();
    // Arguments run from the highest lane down, so the lanes from the bottom are b, g, r, a, the
    // order of a widened pixel's bytes.
    const __m128i tint = _mm_set_epi16(static_cast<short>(t.a), static_cast<short>(t.r), static_cast<short>(t.g),
                                       static_cast<short>(t.b), static_cast<short>(t.a), static_cast<short>(t.r),
                                       static_cast<short>(t.g), static_cast<short>(t.b));
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        // Unaligned loads, because a clipped row may begin at any pixel.
        const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
        const __m128i lo = halfPixels(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero), tint, mode);
        const __m128i hi = halfPixels(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero), tint, mode);
        // Packing saturates to 0..255, which is the clamp that Mode::Add relies on to match
        // added().
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
    }
    done = x;
}
#endif

// The colour of a fill as a source pixel: its alpha in the top byte.
uint32_t fillPixel(Tint c) {
    return static_cast<uint32_t>(c.a) << 24 | static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
}

// Where each destination column (or row) of a scaling samples the source: the first of two
// source pixels and the share of the second, in 1/256ths. Sampling at the pixel's centre.
struct Taps {
    std::vector<int> first, second, share;
    Taps(int from, int to) : first(static_cast<size_t>(to)), second(static_cast<size_t>(to)), share(static_cast<size_t>(to)) {
        for (int x = 0; x < to; ++x) {
            const auto i = static_cast<size_t>(x);
            // The centre of column x, taken back to the source in 1/256ths; the 128 is half a
            // source pixel. From 2 to 4 columns the positions are -64 (held at 0), 64, 192 and
            // 320: the first column takes pixel 0 alone, the next two mix in 64 and 192 parts of
            // pixel 1. The long long keeps the product from overflowing.
            const long long pos = std::max(0LL, ((2LL * x + 1) * from * 256) / (2LL * to) - 128);
            first[i] = static_cast<int>(pos >> 8);
            share[i] = static_cast<int>(pos & 255);
            // Past the centre of the last source pixel there is no neighbour to mix with, so that
            // pixel is taken alone. In the example, 320 gives first = 1 and its share of 64
            // becomes 0.
            if (first[i] >= from - 1) {
                first[i] = from - 1;
                share[i] = 0;
            }
            second[i] = std::min(first[i] + 1, from - 1);
        }
    }
};

// Destination columns [c0, c0 + n) of scaled row `r` (columns counted backwards from the last
// when mirrored), into `out`.
void scaledRow(const Source& src, const Taps& xs, const Taps& ys, int r, int c0, int n, bool flipX, uint32_t* out) {
    const auto ri = static_cast<size_t>(r);
    const uint32_t* top = src.pixels + static_cast<long>(ys.first[ri]) * src.pitch;
    const uint32_t* bottom = src.pixels + static_cast<long>(ys.second[ri]) * src.pitch;
    const auto fy = static_cast<uint32_t>(ys.share[ri]);
    // Mirroring reads the taps from the far end: in a picture scaled to 100 columns, c0 = 10
    // starts at column 89, then 88.
    const int last = static_cast<int>(xs.first.size()) - 1;
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    // Each pair of weights adds up to 256, so a weighted sum is at most 255 * 256 = 65280 and fits
    // an unsigned lane; the shifts must therefore be logical ones.
    const __m128i gy = _mm_set1_epi16(static_cast<short>(256 - fy)), fyv = _mm_set1_epi16(static_cast<short>(fy));
    for (; i + 2 <= n; i += 2) {
        const auto c = static_cast<size_t>(flipX ? last - (c0 + i) : c0 + i);
        const auto d = static_cast<size_t>(flipX ? last - (c0 + i + 1) : c0 + i + 1);
        const auto pair = [&](const uint32_t* line, const std::vector<int>& at) {
            // The two columns' source pixels need not be neighbours, so they are fetched one by
            // one and then widened.
            return _mm_unpacklo_epi8(
                _mm_set_epi32(0, 0, static_cast<int>(line[at[d]]), static_cast<int>(line[at[c]])), zero);
        };
        const __m128i fx = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(xs.share[c])),
                                              _mm_set1_epi16(static_cast<short>(xs.share[d])));
        const __m128i gx = _mm_sub_epi16(_mm_set1_epi16(256), fx);
        const __m128i upper = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(pair(top, xs.first), gx), _mm_mullo_epi16(pair(top, xs.second), fx)), 8);
        const __m128i lower = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(pair(bottom, xs.first), gx), _mm_mullo_epi16(pair(bottom, xs.second), fx)),
            8);
        const __m128i both = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(upper, gy), _mm_mullo_epi16(lower, fyv)), 8);
        // Stores eight bytes, just the two pixels, so nothing is written past out + n.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(both, zero));
    }
#endif
    for (; i < n; ++i) {
        const auto c = static_cast<size_t>(flipX ? last - (c0 + i) : c0 + i);
        const auto fx = static_cast<uint32_t>(xs.share[c]);
        out[i] = mix(mix(top[xs.first[c]], top[xs.second[c]], fx), mix(bottom[xs.first[c]], bottom[xs.second[c]], fx), fy);
    }
}

// A pool of threads for bands of rows, made on first use. One caller at a time: a band that
// asked for bands itself would get them on its own thread.
class BandPool {
public:
    static BandPool& get() {
        static BandPool pool;
        return pool;
    }
    // The caller works too, so it counts as one.
    int threads() const { return static_cast<int>(workers_.size()) + 1; }

    // Returns once every band is done. The caller takes bands alongside the workers. If the pool
    // is already in use, by another thread or by a job further up this one, the bands run here in
    // order instead of waiting, which could deadlock in the nested case.
    void run(int bands, const std::function<void(int)>& job) {
        bool expected = false;
        if (bands <= 1 || workers_.empty() || !busy_.compare_exchange_strong(expected, true)) {
            for (int i = 0; i < bands; ++i) job(i);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job_ = &job;
            bands_ = bands;
            next_ = 0;
            pending_ = bands;
            // Tells the workers that this is a new run; the fields above are set under the same
            // lock, so a worker that sees the new number sees them too.
            ++generation_;
        }
        wake_.notify_all();
        std::unique_lock<std::mutex> lock(mutex_);
        work(lock);
        // No band may be left to take while a worker is still running one. The job and what it
        // refers to belong to the caller, so returning before pending_ is 0 would leave that
        // worker with dangling references.
        done_.wait(lock, [this] { return pending_ == 0; });
        job_ = nullptr;
        lock.unlock();
        busy_ = false;
    }

    ~BandPool() {
        {
            // Set under the lock, so a worker cannot test the flag, miss the notification and then
            // sleep for good while join() waits for it.
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : workers_) t.join();
    }

private:
    BandPool() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
        return;  // a browser build without threads: every band on the caller's
#endif
        // hardware_concurrency() may answer 0, which counts as one core and gives no helpers.
        // Eight cores give three helpers, four threads with the caller.
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const unsigned helpers = std::min(3u, cores - 1);
        for (unsigned i = 0; i < helpers; ++i) workers_.emplace_back([this] { serve(); });
    }

    // Takes bands until none is left; called with the lock held, returns with it held.
    void work(std::unique_lock<std::mutex>& lock) {
        while (next_ < bands_) {
            // next_ counts bands handed out and pending_ those not finished. Both change only
            // under the lock, which is let go during the job so that bands run side by side.
            const int band = next_++;
            const std::function<void(int)>* job = job_;
            lock.unlock();
            (*job)(band);
            lock.lock();
            if (--pending_ == 0) done_.notify_all();
        }
    }

    void serve() {
        uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            // Comparing generations guards against spurious wakes and against joining the same run
            // twice. A worker that slept through a run simply joins the latest, and if its bands
            // are all taken, work() returns without touching the job.
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
            work(lock);
        }
    }

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(int)>* job_ = nullptr;
    int bands_ = 0, next_ = 0, pending_ = 0;
    uint64_t generation_ = 0;
    bool stop_ = false;
    std::atomic<bool> busy_{false};
};

}  // namespace

void row(const uint32_t* s, uint32_t* d, int n, Tint t, Mode mode) {
    int x = 0;
    if (mode == Mode::Replace && t.neutral()) {
        // With nothing to tint or mix, the target need not be read.
        for (; x < n; ++x) d[x] = s[x] | kOpaque;
        return;
    }
#if defined(__SSE2__)
    rowVector(s, d, n, t, mode, x);
#endif
    for (; x < n; ++x) d[x] = pixel(s[x], d[x], t, mode);
}

// Swaps the lowest and third bytes and keeps the other two, so 0x80332211 becomes 0x80112233.
// Alpha survives, unlike in row().
void rgbaToArgb(const uint32_t* s, uint32_t* d, int n) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i ga = _mm_set1_epi32(static_cast<int>(0xff00ff00u)), low = _mm_set1_epi32(0xff);
    for (; x + 4 <= n; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        const __m128i r = _mm_slli_epi32(_mm_and_si128(p, low), 16);
        const __m128i b = _mm_and_si128(_mm_srli_epi32(p, 16), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_or_si128(_mm_and_si128(p, ga), _mm_or_si128(r, b)));
    }
#endif
    for (; x < n; ++x) d[x] = (s[x] & 0xff00ff00u) | ((s[x] & 0xffu) << 16) | ((s[x] >> 16) & 0xffu);
}

// How many bands the work deserves, at least 1 and at most one per row or thread. 1280 x 720 is
// 921600 pixels, 3 bands if there are threads for them. Asking makes the pool, even when the
// answer is 1.
int bands(int height, long pixels) {
    // A band is worth a thread from about a quarter of a million pixels.
    constexpr long kBandPixels = 1L << 18;
    const long most = std::min(height, BandPool::get().threads());
    return static_cast<int>(std::clamp<long>(pixels / kBandPixels, 1, std::max(1L, most)));
}

void inBands(int height, long pixels, const std::function<void(int, int)>& rows) {
    if (height <= 0) return;
    // Qualified, because the variable being declared already hides the function's name.
    const int bands = blit::bands(height, pixels);
    if (bands == 1) {
        rows(0, height);
        return;
    }
    // Rounded up so the bands cover every row. 720 rows in 3 bands go 240 each; 5 rows in 4 bands
    // go 2, 2, 1, and the last band starts past the end, which the test below skips.
    const int step = (height + bands - 1) / bands;
    BandPool::get().run(bands, [&](int band) {
        const int y0 = band * step, y1 = std::min(height, y0 + step);
        if (y0 < y1) rows(y0, y1);
    });
}

void copy(const Source& src, const Target& dst, int x, int y, const Box& clip, Tint tint, Mode mode, bool flipX,
          bool flipY) {
    // At zero tint alpha, Blend and Add would change no colour; Replace does not look at alpha, so
    // it goes on.
    if (!src.pixels || !dst.pixels || (tint.a == 0 && mode != Mode::Replace)) return;
    const Box to = intersect(intersect(clip, {0, 0, dst.width, dst.height}), {x, y, x + src.width, y + src.height});
    if (to.empty()) return;
    const int w = to.x1 - to.x0;
    // A plain copy goes as fast as memory lets it on one thread; threads only wait on each other.
    const bool plain = mode == Mode::Replace && tint.neutral();
    // A pixel count of 0 makes inBands() choose a single band. Rows are passed relative to the
    // clipped box.
    inBands(to.y1 - to.y0, plain ? 0 : static_cast<long>(w) * (to.y1 - to.y0), [&](int b0, int b1) {
        std::vector<uint32_t> mirrored(flipX ? static_cast<size_t>(w) : 0);
        for (int dy = to.y0 + b0; dy < to.y0 + b1; ++dy) {
            // Counted from the unclipped y, so clipping does not shift the picture: one of 10 rows
            // drawn at y = 5 and mirrored reads row 9 for dy = 5.
            const int sy = flipY ? src.height - 1 - (dy - y) : dy - y;
            const uint32_t* s = src.pixels + static_cast<long>(sy) * src.pitch;
            if (flipX) {
                // Source column of the box's first pixel, then leftwards.
                const int sx = src.width - 1 - (to.x0 - x);
                for (int i = 0; i < w; ++i) mirrored[static_cast<size_t>(i)] = s[sx - i];
                s = mirrored.data();
            } else {
                // Skips the columns cut off on the left: at x = -3 the box starts at 0 and the
                // source at its column 3.
                s += to.x0 - x;
            }
            row(s, dst.pixels + static_cast<long>(dy) * dst.pitch + to.x0, w, tint, mode);
        }
    });
}

void fill(const Target& dst, const Box& box, const Box& clip, Tint colour, Mode mode) {
    if (!dst.pixels || (colour.a == 0 && mode != Mode::Replace)) return;
    const Box to = intersect(intersect(clip, {0, 0, dst.width, dst.height}), box);
    if (to.empty()) return;
    const int w = to.x1 - to.x0;
    const uint32_t p = fillPixel(colour);
    // A solid overwrite stays on one thread, as the plain copy does.
    inBands(to.y1 - to.y0, mode == Mode::Replace ? 0 : static_cast<long>(w) * (to.y1 - to.y0), [&](int b0, int b1) {
        if (mode == Mode::Replace) {
            for (int dy = to.y0 + b0; dy < to.y0 + b1; ++dy) {
                uint32_t* d = dst.pixels + static_cast<long>(dy) * dst.pitch + to.x0;
                std::fill(d, d + w, p | kOpaque);
            }
            return;
        }
        // The row kernel over a row of the fill's colour.
        const std::vector<uint32_t> source(static_cast<size_t>(w), p);
        for (int dy = to.y0 + b0; dy < to.y0 + b1; ++dy)
            row(source.data(), dst.pixels + static_cast<long>(dy) * dst.pitch + to.x0, w, Tint{}, mode);
    });
}

// Fills the whole target, with no clip, tint or mode. It does not go through row(), so the alpha
// is not forced to opaque.
void scale(const Source& src, const Target& dst) {
    if (!src.pixels || !dst.pixels || src.width <= 0 || src.height <= 0 || dst.width <= 0 || dst.height <= 0) return;
    const Taps xs(src.width, dst.width), ys(src.height, dst.height);
    inBands(dst.height, static_cast<long>(dst.width) * dst.height, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            scaledRow(src, xs, ys, y, 0, dst.width, false, dst.pixels + static_cast<long>(y) * dst.pitch);
    });
}

void scaled(const Source& src, const Target& dst, const Box& at, const Box& clip, Tint tint, Mode mode, bool flipX,
            bool flipY) {
    if (!src.pixels || !dst.pixels || src.width <= 0 || src.height <= 0 || at.empty() ||
        (tint.a == 0 && mode != Mode::Replace))
        return;
    const Box to = intersect(intersect(clip, {0, 0, dst.width, dst.height}), at);
    if (to.empty()) return;
    const int w = at.x1 - at.x0, h = at.y1 - at.y0, n = to.x1 - to.x0;
    // Made for the whole of `at`, not the part left by the clip, so a picture partly out of view
    // keeps the same samples. They are only read once the bands start, so the threads can share
    // them.
    const Taps xs(src.width, w), ys(src.height, h);
    inBands(to.y1 - to.y0, static_cast<long>(n) * (to.y1 - to.y0), [&](int b0, int b1) {
        // One scratch row per band: it is resampled first, then tinted and mixed into the target.
        std::vector<uint32_t> line(static_cast<size_t>(n));
        for (int y = to.y0 + b0; y < to.y0 + b1; ++y) {
            const int r = flipY ? h - 1 - (y - at.y0) : y - at.y0;
            scaledRow(src, xs, ys, r, to.x0 - at.x0, n, flipX, line.data());
            row(line.data(), dst.pixels + static_cast<long>(y) * dst.pitch + to.x0, n, tint, mode);
        }
    });
}

}  // namespace plat::blit
