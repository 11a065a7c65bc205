// The PNG decoder that goes a few rows at a time: its pixels must be SDL_image's, whatever
// filters the rows use and however the image data is cut into chunks.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "plat/sdl/Owned.h"
#include "plat/sdl/PngStream.h"

namespace {

namespace fs = std::filesystem;

void put32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
}

void chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    const std::string body = type + data;
    out += body;
    put32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

int paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// A w x h RGBA picture whose row y is stored with filter filterOf(y), its image data cut into
// IDAT chunks of `chunkSize` bytes; `colour`, `interlace` as IHDR says them.
std::string png(const std::vector<uint8_t>& rgba, int w, int h, int (*filterOf)(int), size_t chunkSize,
                int colour = 6, int interlace = 0) {
    const size_t row = size_t(w) * 4;
    std::string raw;
    for (int y = 0; y < h; ++y) {
        const int f = filterOf(y);
        raw.push_back(static_cast<char>(f));
        for (size_t i = 0; i < row; ++i) {
            const int x = rgba[y * row + i];
            const int a = i >= 4 ? rgba[y * row + i - 4] : 0;
            const int b = y > 0 ? rgba[(y - 1) * row + i] : 0;
            const int c = i >= 4 && y > 0 ? rgba[(y - 1) * row + i - 4] : 0;
            const int predicted = f == 1 ? a : f == 2 ? b : f == 3 ? (a + b) / 2 : f == 4 ? paeth(a, b, c) : 0;
            raw.push_back(static_cast<char>((x - predicted) & 0xff));
        }
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    packed.resize(size);
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    put32(ihdr, static_cast<uint32_t>(w));
    put32(ihdr, static_cast<uint32_t>(h));
    ihdr += {8, static_cast<char>(colour), 0, 0, static_cast<char>(interlace)};
    chunk(out, "IHDR", ihdr);
    chunk(out, "tEXt", std::string("Comment\0made by a test", 22));  // passed over
    for (size_t at = 0; at < packed.size(); at += chunkSize) chunk(out, "IDAT", packed.substr(at, chunkSize));
    chunk(out, "IEND", "");
    return out;
}

// Colours that change from pixel to pixel and row to row, with every alpha, so that a wrong
// neighbour in any filter shows.
std::vector<uint8_t> noise(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    uint32_t s = 12345;
    for (auto& p : px) {
        s = s * 1103515245u + 12345u;
        p = static_cast<uint8_t>(s >> 16);
    }
    return px;
}

class PngStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = fs::temp_directory_path() / ("zuva-pngstream-" + std::to_string(::getpid()) + ".png");
    }
    void TearDown() override { fs::remove(file); }
    void write(const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
    fs::path file;
};

// Decodes in slices of `rows`; the pixels, empty when it failed.
std::vector<uint8_t> decodeInSlices(const std::string& path, int rows) {
    auto s = plat::PngStream::open(path);
    if (!s) return {};
    while (!s->done())
        if (!s->advance(rows)) return {};
    plat::SurfacePtr out = s->take();
    std::vector<uint8_t> px;
    for (int y = 0; y < out->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(out->pixels) + y * out->pitch;
        px.insert(px.end(), row, row + out->w * 4);
    }
    return px;
}

std::vector<uint8_t> sdlImage(const std::string& path) {
    plat::SurfacePtr s(IMG_Load(path.c_str()));
    if (!s) return {};
    plat::SurfacePtr rgba(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_RGBA32, 0));
    std::vector<uint8_t> px;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        px.insert(px.end(), row, row + rgba->w * 4);
    }
    return px;
}

TEST_F(PngStreamTest, EveryFilterAndChunkingGivesSdlImagesPixels) {
    const int w = 37, h = 23;
    const std::vector<uint8_t> px = noise(w, h);
    struct Case {
        const char* name;
        int (*filter)(int);
        size_t chunk;
        int rows;
    };
    const Case cases[] = {
        {"none", [](int) { return 0; }, 1 << 20, 5},
        {"sub", [](int) { return 1; }, 1 << 20, 5},
        {"up", [](int) { return 2; }, 1 << 20, 5},
        {"average", [](int) { return 3; }, 1 << 20, 5},
        {"paeth", [](int) { return 4; }, 1 << 20, 5},
        {"mixed, tiny chunks, a row at a time", [](int y) { return y % 5; }, 7, 1},
        {"mixed, all at once", [](int y) { return (y * 3) % 5; }, 100, 1000},
    };
    for (const Case& c : cases) {
        write(png(px, w, h, c.filter, c.chunk));
        EXPECT_EQ(decodeInSlices(file.string(), c.rows), px) << c.name;
        EXPECT_EQ(sdlImage(file.string()), px) << c.name << " (the fixture itself)";
    }
}

TEST_F(PngStreamTest, OtherKindsAreLeftToTheWholeDecodeAndBrokenDataFails) {
    const std::vector<uint8_t> px = noise(8, 8);
    const auto none = [](int) { return 0; };
    write(png(px, 8, 8, none, 1 << 20, 2));  // RGB
    EXPECT_EQ(plat::PngStream::open(file.string()), nullptr);
    write(png(px, 8, 8, none, 1 << 20, 6, 1));  // interlaced
    EXPECT_EQ(plat::PngStream::open(file.string()), nullptr);
    write("GIF89a and more bytes than a header needs");
    EXPECT_EQ(plat::PngStream::open(file.string()), nullptr);
    EXPECT_EQ(plat::PngStream::open((file.string() + ".none")), nullptr);

    // Cut inside the image data: rows stop coming, and it says so instead of making them up.
    const std::string whole = png(noise(64, 64), 64, 64, none, 1 << 20);
    write(whole.substr(0, whole.size() / 2));
    auto s = plat::PngStream::open(file.string());
    ASSERT_NE(s, nullptr);
    bool ok = true;
    for (int i = 0; i < 64 && ok; ++i) ok = s->advance(1);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(s->failed());
    EXPECT_EQ(s->take(), nullptr);
    // A filter PNG does not define.
    std::string bad = png(px, 8, 8, [](int) { return 7; }, 1 << 20);
    write(bad);
    EXPECT_TRUE(decodeInSlices(file.string(), 8).empty());
}

}  // namespace
