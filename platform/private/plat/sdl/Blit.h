#pragma once
// Our own drawing into 32-bit pixels, for the window that keeps its pixels from frame to frame
// (SDL's software renderer on the window's surface). SDL's software blitters do one pixel at a
// time on one thread, and a picture with a colour or alpha modulation goes through its slowest,
// generic loop; a whole frame (every frame of a fade) took 15-20 ms of them. These do four
// pixels at a time and split large areas into bands of rows on a few threads.
//
// Pixels are 32-bit with alpha in the top byte and red, green, blue below it (SDL's ARGB8888;
// the window's XRGB8888 is the same with its top byte unused). Every function gives each pixel
// the same value whatever the clip it is drawn in, so a frame drawn again only in the
// rectangles that changed matches the frame drawn whole.

#include <cstdint>
#include <functional>

namespace plat::blit {

// A half-open box of pixels: x0 <= x < x1, y0 <= y < y1.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};
Box intersect(const Box& a, const Box& b);

struct Target {
    uint32_t* pixels = nullptr;
    int pitch = 0;  // in pixels
    int width = 0, height = 0;
};

struct Source {
    const uint32_t* pixels = nullptr;
    int pitch = 0;  // in pixels
    int width = 0, height = 0;
};

// A colour and alpha modulation (255 everywhere: none), or a fill's colour.
struct Tint {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool neutral() const { return r == 255 && g == 255 && b == 255 && a == 255; }
};

// Replace: the source's colour (times the tint) is written, alpha made opaque. Blend: straight
// alpha over what is there. Add: the source's colour times its alpha added, saturating.
enum class Mode { Replace, Blend, Add };

// Copies `src` one to one with its top left at (x, y) of `dst`, mirrored on request, within
// `clip` (and the target).
void copy(const Source& src, const Target& dst, int x, int y, const Box& clip, Tint tint, Mode mode,
          bool flipX = false, bool flipY = false);

// Fills `box` (within `clip` and the target) with `colour`: Replace writes it, Blend lays it
// over by its alpha, Add adds it.
void fill(const Target& dst, const Box& box, const Box& clip, Tint colour, Mode mode);

// Bilinear scaling of the whole of `src` to the whole of `dst` (their channels each alike,
// whatever their order). Each destination pixel samples the source at its own centre, so any
// part of the picture comes out as it does within the whole. Large ones in bands.
void scale(const Source& src, const Target& dst);

// `src` drawn scaled over `at` (mirrored on request) within `clip`, by the same sampling as
// scale(): each pixel equals what copy() would draw from a scaled picture made by scale(), so
// the two can take turns in one picture. For a picture whose size changes every frame, where a
// scaled picture made first would be thrown away.
void scaled(const Source& src, const Target& dst, const Box& at, const Box& clip, Tint tint, Mode mode,
            bool flipX = false, bool flipY = false);

// Lays `n` pixels of `s` on `d` as `copy` lays a row (the same rounding, whatever part of a
// row it is given): for drawing that makes its own row of source pixels first.
void row(const uint32_t* s, uint32_t* d, int n, Tint tint, Mode mode);

// `n` pixels in the order of a decoded picture (RGBA32: R in the lowest byte) written in the
// window's order (ARGB8888): the red and blue channels swapped. A picture going up to the
// renderer takes this rather than SDL's generic converter, which takes about four times as long.
void rgbaToArgb(const uint32_t* s, uint32_t* d, int n);

// Pixel a towards pixel b by f/256 (f in 0..256), each channel: two at a time, each in a 16-bit
// lane (255 * 256 fits). The step of every bilinear sample, the scaler's and the triangles'.
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t f) {
    const uint32_t g = 256 - f;
    const uint32_t rb = ((((a & 0x00ff00ffu) * g) + ((b & 0x00ff00ffu) * f)) >> 8) & 0x00ff00ffu;
    const uint32_t ag = ((((a >> 8) & 0x00ff00ffu) * g) + (((b >> 8) & 0x00ff00ffu) * f)) & 0xff00ff00u;
    return rb | ag;
}

// Runs `rows(y0, y1)` over [0, height) in bands, on up to four threads when the work is large
// (`pixels` of it); returns when every band is done. Bands never overlap, so each writes rows of
// its own. The threads are made once and kept.
void inBands(int height, long pixels, const std::function<void(int y0, int y1)>& rows);
// How many bands inBands makes of that work.
int bands(int height, long pixels);

}  // namespace plat::blit
