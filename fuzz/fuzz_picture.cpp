// A picture file, any bytes, through the game's loader and through the row-by-row decoder a
// browser's page uses. Neither may hang, crash or take memory past the loader's limits; the
// chunk walk must say the same of the bytes in memory as of the file; and where both decoders
// take a picture they must give the same pixels, as where one refuses it the other must.
//
// Most mutations would only break a chunk's checksum, which both decoders notice at once; so
// for an input whose last byte is even the checksums are made right first, and the fuzzer gets
// past them into the image data.
#include <unistd.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <SDL.h>

#include "eng/Engine.h"
#include "plat/Platform.h"
#include "plat/sdl/AssetLoader.h"
#include "plat/sdl/PngChunks.h"
#include "plat/sdl/PngStream.h"
#include "plat/sdl/SdlTexture.h"

namespace {

class Quiet : public eng::LogSink {
public:
    void write(const std::string&) override {}
};

struct World {
    eng::Engine engine;
    Quiet quiet;
    std::unique_ptr<plat::Platform> platform;
    std::string dir;
    World() {
        dir = (std::filesystem::temp_directory_path() / ("zuva-fuzz-picture-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(dir);
        engine.setLogSink(&quiet);
        plat::Options o;
        o.headless = true;
        o.width = 64;
        o.height = 48;
        o.audio = false;
        o.assetDir = dir;
        std::string error;
        platform = plat::Platform::create(engine, o, &error);
        if (!platform) std::abort();
    }
    ~World() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

uint32_t bigEndian(const uint8_t* p) { return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3]; }

// Rewrites the checksum of every chunk that lies wholly within the bytes.
void fixChecksums(std::string& png) {
    auto* d = reinterpret_cast<uint8_t*>(png.data());
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint64_t length = bigEndian(d + at);
        if (length > png.size() - at - 12) return;
        const uint32_t crc = static_cast<uint32_t>(crc32(0, d + at + 4, static_cast<uInt>(length + 4)));
        for (int i = 0; i < 4; ++i) d[at + 8 + length + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        at += 12 + length;
    }
}

plat::SurfacePtr rgba(SDL_Surface* s) {
    return plat::SurfacePtr(s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0) : nullptr);
}

bool samePixels(SDL_Surface* a, SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<uint8_t*>(a->pixels) + y * a->pitch, static_cast<uint8_t*>(b->pixels) + y * b->pitch,
                        static_cast<size_t>(a->w) * 4) != 0)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (size > 0 && data[size - 1] % 2 == 0 && plat::isPng(data, size)) fixChecksums(bytes);
    const std::string path = world.dir + "/p.png";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

    const auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::string problem = plat::pngFileChunkProblem(path);
    if (plat::isPng(d, bytes.size()) && problem != plat::pngChunkProblem(d, bytes.size())) std::abort();

    // The game's way: refused, or a picture within the loader's limits.
    auto& loader = static_cast<plat::AssetLoader&>(world.engine.loader());
    std::shared_ptr<eng::Texture> loaded = loader.loadTexture("p.png");
    auto* texture = static_cast<plat::SdlTexture*>(loaded.get());
    plat::SurfacePtr whole = rgba(texture ? texture->surface() : nullptr);
    if (whole && (whole->w > plat::kMaxPictureSide || whole->h > plat::kMaxPictureSide)) std::abort();
    if (plat::isPng(d, bytes.size()) && !problem.empty() && loaded) std::abort();  // the walk refused it

    // The browser's way, for the pictures it takes; a file it refuses is decoded whole instead.
    if (!problem.empty() || !whole) {
        // Refused by the loader: the stream must not make a picture of it either.
        auto stream = problem.empty() ? plat::PngStream::open(path) : nullptr;
        while (stream && stream->advance(64) && !stream->done()) {}
        if (stream && stream->done() && !whole) std::abort();
        return 0;
    }
    auto stream = plat::PngStream::open(path);
    if (!stream) return 0;
    while (stream->advance(64) && !stream->done()) {}
    plat::SurfacePtr rows = stream->take();
    if (!rows || !samePixels(whole.get(), rows.get())) std::abort();
    return 0;
}
