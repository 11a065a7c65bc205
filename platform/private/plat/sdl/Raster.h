#pragma once
// Our own triangles, drawn straight into the pixels of the window that keeps them from frame to
// frame (beside plat::blit's copies and fills): particles and turned pictures. SDL's software
// renderer draws a triangle a pixel at a time with several 64-bit divisions per pixel, on one
// thread; on the level screen that was the largest part of the frame left.
//
// - Coverage: vertices in fixed point (1/256 of a pixel), a pixel drawn when its centre is inside,
//   or on an edge that is a top or a left one, so two triangles sharing an edge (the halves of a
//   quad) neither leave a gap nor draw a pixel twice, which blending would show as a seam.
// - Colour and texture coordinates are planes over the triangle evaluated in integers at each
//   pixel's centre from the triangle's own corner, so a pixel comes out the same whatever clip
//   (damaged rectangle) or band of rows it is drawn in.
// - Sampling is bilinear by default, as a GPU shows these pictures (nearest makes small turned
//   particles sparkle and a turned picture's edges stair-step), clamped to the source's edges so
//   that a region of an atlas page takes nothing from its neighbours.

#include <cstddef>
#include <cstdint>

#include "plat/sdl/Blit.h"

namespace plat::raster {

struct Vertex {
    float x = 0, y = 0;  // in pixels: (0, 0) is the top left corner of the top left pixel
    uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0, v = 0;  // over the source: 0 to 1 across it
};

enum class Filter { Nearest, Bilinear };

// Draws `count / 3` triangles (vertices by threes, in either winding) into `dst` within `clip`:
// the texture's colour times the vertices' (interpolated), or their colour alone where `texture`
// is null, laid on as `mode` says (as blit::copy). Flat, offscreen and non-finite triangles
// draw nothing; a vertex beyond two million pixels from the origin is moved in to that distance.
// Large triangles are drawn in bands of rows on a few threads.
void triangles(const Vertex* vertices, size_t count, const blit::Source* texture, const blit::Target& dst,
               const blit::Box& clip, blit::Mode mode, Filter filter = Filter::Bilinear);

}  // namespace plat::raster
