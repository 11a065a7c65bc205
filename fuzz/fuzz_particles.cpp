// A particle file as the designer's tool might write it, or not: whatever the bytes, the reader
// gives a description within its limits or a reason, and never misbehaves.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "plat/ParticleReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto read = plat::readParticleFile(std::string(reinterpret_cast<const char*>(data), size));
    if (read.file) {
        const eng::ParticleConfig& c = read.file->config;
        if (c.maxParticles < 0 || c.maxParticles > plat::kMaxParticles) std::abort();
        if (!std::isfinite(c.startSize) || !std::isfinite(c.lifespan) || !std::isfinite(c.speed)) std::abort();
    } else if (read.error.empty()) {
        std::abort();  // a refusal always says why
    }
    return 0;
}
