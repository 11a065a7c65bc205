#pragma once
// Reads the particle-designer property list (XML plist) into the engine's description.
// Anything malformed (not a plist, a number that is not a number, an embedded picture whose
// base64 or gzip is broken, a number past the limits below) rejects the whole file with a reason; nothing here can crash.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "eng/Resources.h"

namespace plat {

// What a particle file may ask for; past these it is refused with a reason, never clamped.
inline constexpr int kMaxParticles = 2000;
inline constexpr double kMaxParticleSize = 1024;       // start or finish size plus its variance
inline constexpr double kParticleNumberLimit = 1e6;    // any number in the file, in magnitude

struct ParticleFile {
    eng::ParticleConfig config;  // texture not set: that is the loader's job
    std::string textureFile;     // textureFileName, may be empty
    std::vector<uint8_t> embeddedPicture;  // decoded textureImageData (PNG bytes), may be empty
};

struct ParticleReadResult {
    std::optional<ParticleFile> file;
    std::string error;  // why it was rejected
};

ParticleReadResult readParticleFile(const std::string& xml);

// Base64 (whitespace ignored); nothing when a character is not of the alphabet.
std::optional<std::vector<uint8_t>> decodeBase64(const std::string& text);
// gzip or zlib data inflated; raw data (no such header) returned as it is. Nothing when broken.
std::optional<std::vector<uint8_t>> inflateIfPacked(const std::vector<uint8_t>& data);

}  // namespace plat
