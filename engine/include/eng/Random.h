#pragma once
// The game's three kinds of random draw, and the one switch (a seed) that makes them all
// reproducible:
//  - draw32(): a uniform 32-bit draw, glibc's self-seeded arc4random in play;
//  - shuffle(): a uniform Fisher-Yates shuffle driven by a minimal-standard generator
//    (16807, modulus 2^31 - 1) made for that one shuffle and seeded from the clock;
//  - mersenne(): the shared 32-bit Mersenne Twister, seeded once per run.
// A fourth stream, effects(), drives visual noise (particles) so that it never disturbs the
// game's own draws.

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace eng {

// The minimal-standard linear congruential generator: x' = 16807 x mod (2^31 - 1).
class MinStdRand {
public:
    explicit MinStdRand(uint32_t seed);
    uint32_t next();
    // Uniform in [0, bound], without modulo bias.
    uint32_t uniform(uint32_t bound);
    static constexpr uint32_t kModulus = 2147483647u;

private:
    uint32_t state_;
};

class Random {
public:
    Random();
    explicit Random(uint64_t seed);

    uint32_t draw32();
    void shuffle(std::vector<int>& values);
    std::mt19937& mersenne() { return mersenne_; }
    // A uniform integer in [lo, hi] drawn from mersenne(). Not std::uniform_int_distribution:
    // each standard library maps the draws to a range its own way (the desktop's and the
    // browser's differ), and one seed must give the same rounds everywhere. This is the
    // nearly-divisionless reduction that the desktop's library uses, so seeded runs there keep
    // their rounds.
    int mersenneInt(int lo, int hi);
    std::mt19937& effects() { return effects_; }
    bool isSeeded() const { return seed_.has_value(); }

    // The shuffle seed: the low 32 bits of the clock in nanoseconds, modulo 2^31 - 1, with 0
    // made 1. With a seed set, the "clock" is a seeded stream instead.
    uint32_t shuffleSeed();

private:
    std::optional<uint64_t> seed_;
    std::mt19937 mersenne_;
    std::mt19937 effects_;
    std::mt19937_64 seededDraws_;
    std::mt19937_64 seededClock_;
};

}  // namespace eng
