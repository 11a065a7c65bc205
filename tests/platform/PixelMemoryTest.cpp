// SDL's large blocks on mappings of their own, and the renderer copies made ready on a worker:
// memory every picture of a window goes through, so a fault here is a corrupted picture or a
// crash, not a slow frame.
#include <gtest/gtest.h>

#include <SDL.h>

#include <sys/mman.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "plat/sdl/PixelMemory.h"
#include "plat/sdl/Owned.h"

namespace {

TEST(PixelMemory, LargeAndSmallBlocksKeepTheirBytesAndGoBackWhereTheyCameFrom) {
    // Allocated before (or beside) ours: freed by the allocator it came from.
    void* foreign = std::malloc(64);
    plat::usePixelMemory();
    SDL_free(foreign);
    for (const size_t size : {size_t{100}, size_t{5} << 20}) {
        SCOPED_TRACE(size);
        auto* p = static_cast<unsigned char*>(SDL_malloc(size));
        ASSERT_NE(p, nullptr);
        for (size_t i = 0; i < size; i += 997) p[i] = static_cast<unsigned char>(i);
        // Grown into the other kind and back: every byte that fits comes along.
        auto* q = static_cast<unsigned char*>(SDL_realloc(p, (size_t{7} << 20) - size));
        ASSERT_NE(q, nullptr);
        const size_t kept = std::min(size, (size_t{7} << 20) - size);
        for (size_t i = 0; i < kept; i += 997) ASSERT_EQ(q[i], static_cast<unsigned char>(i)) << i;
        SDL_free(q);
        auto* z = static_cast<unsigned char*>(SDL_calloc(size, 1));
        ASSERT_NE(z, nullptr);
        for (size_t i = 0; i < size; i += 4093) ASSERT_EQ(z[i], 0) << i;
        SDL_free(z);
    }
}

TEST(PixelMemory, ACopyMadeReadyOnAWorkerOrFreedIsTakenByTheLoopsNextPictureOfThatSize) {
    plat::usePixelMemory();
    plat::preparePictureCopies(true);
    std::thread worker([] { plat::prepareCopyOf(1200, 900); });
    worker.join();
    const size_t ready = plat::preparedBytes();
    EXPECT_GE(ready, size_t{1200} * 900 * 4);
    plat::SurfacePtr copy(SDL_CreateRGBSurfaceWithFormat(0, 1200, 900, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_TRUE(copy);
    EXPECT_GE(ready - plat::preparedBytes(), size_t{1200} * 900 * 4) << "the copy took the block made ready";
    const auto* px = static_cast<const Uint32*>(copy->pixels);
    for (int i = 0; i < 1200 * 900; i += 1021) ASSERT_EQ(px[i], 0u);
    // Freed, kept; the next copy of that size takes the same block.
    std::memset(copy->pixels, 0x5a, static_cast<size_t>(copy->pitch) * 900);
    void* where = copy->pixels;
    copy.reset();
    plat::SurfacePtr again(SDL_CreateRGBSurfaceWithFormat(0, 1200, 900, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->pixels, where);
    EXPECT_EQ(static_cast<const Uint32*>(again->pixels)[4321], 0u) << "SDL clears a new surface";
    // Small pictures are never prepared, nor any once a window draws on a GPU.
    const size_t now = plat::preparedBytes();
    plat::prepareCopyOf(20, 20);
    plat::preparePictureCopies(false);
    plat::prepareCopyOf(1200, 900);
    EXPECT_EQ(plat::preparedBytes(), now);
}

// The loop's thread of a window lets go of more large blocks than it keeps: the rest are given
// back off that thread, every one of them, and what is kept still serves the next request.
TEST(PixelMemory, BlocksTheLoopLetsGoOfBeyondWhatIsKeptAreGivenBack) {
    plat::usePixelMemory();
    plat::preparePictureCopies(true);
    constexpr size_t kBlock = size_t{4} << 20;
    std::vector<void*> blocks;
    for (int i = 0; i < 8; ++i) {
        blocks.push_back(SDL_malloc(kBlock));
        ASSERT_NE(blocks.back(), nullptr);
        std::memset(blocks.back(), i + 1, kBlock);
    }
    for (void* b : blocks) SDL_free(b);
    // At most 12 MB are kept, the newest: the five oldest go, their mappings with them.
    const auto mapped = [](void* b) {
        unsigned char page = 0;
        return mincore(b, 1, &page) == 0 || errno != ENOMEM;
    };
    for (int i = 0; i < 5; ++i) {
        for (int wait = 0; wait < 400 && mapped(blocks[static_cast<size_t>(i)]); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(mapped(blocks[static_cast<size_t>(i)])) << i;
    }
    auto* again = static_cast<unsigned char*>(SDL_calloc(kBlock, 1));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again[12345], 0) << "a kept block comes back cleared";
    std::memset(again, 7, kBlock);
    SDL_free(again);
    plat::preparePictureCopies(false);
}

}  // namespace
