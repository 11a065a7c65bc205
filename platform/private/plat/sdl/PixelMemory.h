#pragma once
// SDL's large blocks (pictures' pixels: the renderer's copies, atlas pages, scaled copies) each
// on a mapping of its own, and the renderer copies of a window that draws in software made
// ready on the decoding workers. SDL makes a picture's copy on the loop's thread and clears it
// as it makes it: on the build machine (a virtual machine) a 16 MB atlas page faulted in one
// page at a time took 14-16 ms of a frame. A worker that has decoded a picture maps a block of
// the copy's size and writes to each of its pages; the loop's request for that size then takes
// it, its pages in place (within 32 MB of such blocks not yet taken). Large blocks freed are
// kept for the next request of their size too (a window's pictures come and go in a few
// sizes), within 12 MB. Smaller blocks go to the
// allocator SDL had before; installed once, blocks SDL allocated before are freed where they
// came from.

#include <cstddef>

namespace plat {

void usePixelMemory();
// On for a window whose renderer copies are SDL surfaces (SDL's software renderer).
void preparePictureCopies(bool on);
// On a worker, once a `width` x `height` picture is decoded: its renderer copy's block.
void prepareCopyOf(int width, int height);
// The bytes of the blocks made ready or kept and not yet taken.
size_t preparedBytes();

}  // namespace plat
