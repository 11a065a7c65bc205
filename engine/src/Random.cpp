/*
 * Supplies the engine's random numbers from several separate generators, so draws from one do not
 * shift another. When a seed is given, every stream follows from it and runs repeat; otherwise
 * seeds and draws come from the system. Shuffling builds a short-lived MinStdRand from
 * shuffleSeed() for each call.
 */
#include "eng/Random.h"

#include <stdlib.h>
#if defined(__EMSCRIPTEN__)
#include <unistd.h>
#endif

#include <chrono>
#include <utility>

namespace eng {

MinStdRand::MinStdRand(uint32_t seed) : state_(seed % kModulus) {
    // Zero would stay zero under multiplication, so it is replaced.
    if (state_ == 0) state_ = 1;
}

uint32_t MinStdRand::next() {
    state_ = static_cast<uint32_t>(static_cast<uint64_t>(state_) * 16807u % kModulus);
    return state_;
}

// Returns 0 to bound, both included. For bound 9 the range is 10 and limit is 2147483640, so the
// top six draws are thrown away.
uint32_t MinStdRand::uniform(uint32_t bound) {
    // next() gives 1 .. 2^31 - 2; draws past the last whole run of `range` values are thrown
    // away so every result is equally likely.
    constexpr uint64_t kValues = kModulus - 1;
    const uint64_t range = static_cast<uint64_t>(bound) + 1;
    // A range above kValues would make limit 0, and the loop below would never end.
    if (range >= kValues) return next() - 1;
    const uint64_t limit = kValues - kValues % range;
    uint64_t v;
    do {
        v = next() - 1;
    } while (v >= limit);
    return static_cast<uint32_t>(v % range);
}

Random::Random() {
    std::random_device device;
    mersenne_.seed(device());
    effects_.seed(device());
}

Random::Random(uint64_t seed)
    : seed_(seed),
      mersenne_(static_cast<uint32_t>(seed)),
      effects_(static_cast<uint32_t>(seed * 2654435761u + 1)),
      seededDraws_(seed ^ 0x9e3779b97f4a7c15ull),
      seededClock_(seed ^ 0xc2b2ae3d27d4eb4full) {}

// Both ends are included. The high half of draw times range picks the result, and the low half
// tells whether the draw belongs to the uneven remainder. For a range of 6 the threshold is 4, so
// low halves 0 to 3 are drawn again.
int Random::mersenneInt(int lo, int hi) {
    // Unsigned arithmetic lets the full int span wrap to 0 instead of overflowing.
    const uint32_t range = static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo) + 1u;
    if (range == 0) return static_cast<int>(mersenne_());  // the whole 32-bit range
    uint64_t product = static_cast<uint64_t>(mersenne_()) * range;
    auto low = static_cast<uint32_t>(product);
    if (low < range) {
        const uint32_t threshold = (0u - range) % range;
        while (low < threshold) {
            product = static_cast<uint64_t>(mersenne_()) * range;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<uint32_t>(lo) + static_cast<uint32_t>(product >> 32));
}

uint32_t Random::draw32() {
    if (seed_) return static_cast<uint32_t>(seededDraws_());
#if defined(__EMSCRIPTEN__)
    // The browser's C library has no arc4random; getentropy draws from the page's crypto source.
    uint32_t v = 0;
    if (getentropy(&v, sizeof v) != 0) v = static_cast<uint32_t>(seededDraws_());
    return v;
#else
    return arc4random();
#endif
}

uint32_t Random::shuffleSeed() {
    uint32_t low;
    if (seed_) {
        low = static_cast<uint32_t>(seededClock_());
    } else {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
        low = static_cast<uint32_t>(static_cast<uint64_t>(ns));
    }
    const uint32_t s = low % MinStdRand::kModulus;
    return s == 0 ? 1 : s;
}

void Random::shuffle(std::vector<int>& values) {
    // Also keeps size() - 1 from wrapping on an empty list, and leaves the seed stream untouched.
    if (values.size() < 2) return;
    MinStdRand gen(shuffleSeed());
    for (size_t i = values.size() - 1; i > 0; --i) {
        // j may equal i, leaving the value in place; every order needs that chance.
        const size_t j = gen.uniform(static_cast<uint32_t>(i));
        std::swap(values[i], values[j]);
    }
}

}  // namespace eng
