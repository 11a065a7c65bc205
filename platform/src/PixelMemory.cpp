#include "plat/sdl/PixelMemory.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#define ZUVA_PIXEL_MEMORY 1
#endif

namespace plat {

#ifdef ZUVA_PIXEL_MEMORY
namespace {

// Blocks from this size on are pixels (a picture's renderer copy, an atlas page, a scaled copy).
constexpr size_t kLarge = size_t{3} << 20;
// A block made ready is taken for a request this much smaller at most (SDL asks for a little
// more than the pixels, for its alignment).
constexpr size_t kSlack = size_t{64} << 10;
// Blocks made ready on a worker and not yet asked for, at most (the loop asks for them within
// a few frames), and blocks freed kept for the next of their size: the oldest go first.
constexpr size_t kReadyBudget = size_t{32} << 20;
constexpr size_t kSpareBudget = size_t{12} << 20;
// A block given back a piece at a time (see releaseNow).
constexpr size_t kReleasePiece = size_t{1} << 20;

struct Ready {
    void* block;
    size_t length;
};

struct Allocator {
    SDL_malloc_func malloc = nullptr;
    SDL_calloc_func calloc = nullptr;
    SDL_realloc_func realloc = nullptr;
    SDL_free_func free = nullptr;
    std::mutex mutex;
    std::unordered_map<void*, size_t> mapped;  // block -> length of its mapping
    std::deque<Ready> ready, spare;
    size_t readyBytes = 0, spareBytes = 0;
    std::atomic<bool> preparing{false};
    std::thread::id loop;  // only its requests take the blocks made ready
    // Blocks the loop's thread let go of, given back by a thread of their own (see release).
    std::mutex releaseMutex;
    std::condition_variable releaseWake;
    std::deque<Ready> toRelease;
    bool releaser = false;
};

Allocator& allocator() {
    static Allocator* a = new Allocator;  // never destroyed: SDL may free after static destruction
    return *a;
}

size_t pageSize() {
    static const size_t page = static_cast<size_t>(std::max(4096L, sysconf(_SC_PAGESIZE)));
    return page;
}

size_t lengthFor(size_t size) { return (size + pageSize() - 1) / pageSize() * pageSize(); }

void* mapFresh(size_t length) {
    void* block = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

// A block for `size` bytes: one made ready on a worker if one fits, else a fresh mapping.
void* mapLarge(size_t size, bool* fresh) {
    Allocator& a = allocator();
    if (a.preparing && std::this_thread::get_id() == a.loop) {
        std::lock_guard<std::mutex> lock(a.mutex);
        for (auto* list : {&a.ready, &a.spare})
            for (auto it = list->begin(); it != list->end(); ++it) {
                if (it->length < size || it->length - size > kSlack + pageSize()) continue;
                const Ready r = *it;
                list->erase(it);
                (list == &a.ready ? a.readyBytes : a.spareBytes) -= r.length;
                a.mapped[r.block] = r.length;
                *fresh = false;
                return r.block;
            }
    }
    const size_t length = lengthFor(size);
    void* block = mapFresh(length);
    if (!block) return nullptr;
    std::lock_guard<std::mutex> lock(a.mutex);
    a.mapped[block] = length;
    *fresh = true;
    return block;
}

// The length of a block's own mapping, or 0 for one of the allocator underneath.
size_t mappedLength(void* p) {
    Allocator& a = allocator();
    std::lock_guard<std::mutex> lock(a.mutex);
    const auto it = a.mapped.find(p);
    return it == a.mapped.end() ? 0 : it->second;
}

// Gives a block's pages back a megabyte at a time, each under a shared hold of the address
// space (a thread faulting in pages goes on meanwhile, and one mapping waits for a piece at most),
// then its mapping, empty by then and quick to go.
void releaseNow(const Ready& r) {
    for (size_t at = 0; at < r.length; at += kReleasePiece)
        madvise(static_cast<char*>(r.block) + at, std::min(kReleasePiece, r.length - at), MADV_DONTNEED);
    munmap(r.block, r.length);
}

void releaseLater() {
    Allocator& a = allocator();
    // Below the loop's thread, as the decoding workers are.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
    for (;;) {
        Ready r{};
        {
            std::unique_lock<std::mutex> lock(a.releaseMutex);
            a.releaseWake.wait(lock, [&] { return !a.toRelease.empty(); });
            r = a.toRelease.front();
            a.toRelease.pop_front();
        }
        releaseNow(r);
    }
}

// A block no longer wanted. Unmapping a picture's 16 MB took 5 ms on the build machine (each page
// freed, and every core running the game told to forget the mapping): the loop's thread of a
// window that prepares its copies leaves that to a thread of its own, made the first time and
// never ended (blocks still queued at exit go with the process).
void release(const Ready& r) {
    Allocator& a = allocator();
    if (a.preparing && std::this_thread::get_id() == a.loop) {
        std::lock_guard<std::mutex> lock(a.releaseMutex);
        if (!a.releaser) {
            try {
                std::thread(releaseLater).detach();
                a.releaser = true;
            } catch (const std::system_error&) {
            }
        }
        if (a.releaser) {
            a.toRelease.push_back(r);
            a.releaseWake.notify_one();
            return;
        }
    }
    releaseNow(r);
}

// Keeps a block, its pages in place, for the loop's next request of its size: one made ready
// (`ready`) or one freed, each kind within its budget, the oldest going first.
void keep(void* block, size_t length, bool ready) {
    Allocator& a = allocator();
    std::deque<Ready> gone;
    {
        std::lock_guard<std::mutex> lock(a.mutex);
        std::deque<Ready>& list = ready ? a.ready : a.spare;
        size_t& bytes = ready ? a.readyBytes : a.spareBytes;
        list.push_back({block, length});
        bytes += length;
        while (bytes > (ready ? kReadyBudget : kSpareBudget) && !list.empty()) {
            gone.push_back(list.front());
            bytes -= list.front().length;
            list.pop_front();
        }
    }
    for (const Ready& r : gone) release(r);
}

void unmapLarge(void* p, size_t length) {
    Allocator& a = allocator();
    {
        std::lock_guard<std::mutex> lock(a.mutex);
        a.mapped.erase(p);
    }
    // A window's pictures come and go in the same few sizes (the window's own, a scene's
    // backdrop, an atlas page): the next one takes this block instead of faulting in its own.
    if (a.preparing)
        keep(p, length, false);
    else
        release({p, length});
}

void* SDLCALL pixelMalloc(size_t size) {
    bool fresh = true;
    if (size >= kLarge)
        if (void* p = mapLarge(size, &fresh)) return p;
    return allocator().malloc(size);
}

void* SDLCALL pixelCalloc(size_t count, size_t size) {
    if (size != 0 && count >= kLarge / size && count <= SIZE_MAX / size) {
        bool fresh = true;
        if (void* p = mapLarge(count * size, &fresh)) {
            if (!fresh) std::memset(p, 0, count * size);  // a fresh mapping is zeroed already
            return p;
        }
    }
    return allocator().calloc(count, size);
}

void SDLCALL pixelFree(void* p) {
    if (!p) return;
    if (const size_t length = mappedLength(p)) {
        unmapLarge(p, length);
        return;
    }
    allocator().free(p);
}

void* SDLCALL pixelRealloc(void* p, size_t size) {
    const size_t length = p ? mappedLength(p) : 0;
    // SDL grows its own small buffers only: those stay with the allocator underneath.
    if (length == 0) return allocator().realloc(p, size);
    if (length >= size && size >= kLarge) return p;
    void* fresh = pixelMalloc(size);
    if (!fresh) return nullptr;
    std::memcpy(fresh, p, std::min(length, size));
    unmapLarge(p, length);
    return fresh;
}

}  // namespace
#endif

void usePixelMemory() {
#ifdef ZUVA_PIXEL_MEMORY
    static std::once_flag once;
    std::call_once(once, [] {
        Allocator& a = allocator();
        a.loop = std::this_thread::get_id();
        SDL_GetMemoryFunctions(&a.malloc, &a.calloc, &a.realloc, &a.free);
        SDL_SetMemoryFunctions(pixelMalloc, pixelCalloc, pixelRealloc, pixelFree);
    });
#endif
}

void preparePictureCopies(bool on) {
#ifdef ZUVA_PIXEL_MEMORY
    allocator().preparing = on;
#else
    static_cast<void>(on);
#endif
}

void prepareCopyOf(int width, int height) {
#ifdef ZUVA_PIXEL_MEMORY
    Allocator& a = allocator();
    if (!a.preparing || width <= 0 || height <= 0) return;
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (pixels < kLarge) return;
    const size_t length = lengthFor(pixels + kSlack / 2);
    void* block = mapFresh(length);
    if (!block) return;
    // Each page written once here, on the worker, so that the loop's thread finds them in place.
    for (size_t at = 0; at < length; at += pageSize()) static_cast<volatile char*>(block)[at] = 0;
    keep(block, length, true);
#else
    static_cast<void>(width);
    static_cast<void>(height);
#endif
}

size_t preparedBytes() {
#ifdef ZUVA_PIXEL_MEMORY
    Allocator& a = allocator();
    std::lock_guard<std::mutex> lock(a.mutex);
    return a.readyBytes + a.spareBytes;
#else
    return 0;
#endif
}

}  // namespace plat
