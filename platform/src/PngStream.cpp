#include "plat/sdl/PngStream.h"

#include <SDL.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr int kBytesPerPixel = 4;
// What a slice of the file's image data is read in.
constexpr size_t kReadSize = 64 * 1024;

uint32_t bigEndian32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// A chunk's length and type; false at the end of the file.
bool readChunkHeader(std::ifstream& in, uint32_t& length, std::string& type) {
    unsigned char h[8];
    if (!in.read(reinterpret_cast<char*>(h), 8)) return false;
    length = bigEndian32(h);
    type.assign(reinterpret_cast<const char*>(h + 4), 4);
    return length <= 0x7fffffffu;
}

uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Undoes a row's filter: `raw` as stored, `prior` the row above as decoded (zeros above the
// first), into `out`. False for a filter PNG does not define.
bool unfilter(int filter, const uint8_t* raw, const uint8_t* prior, uint8_t* out, size_t n) {
    constexpr size_t bpp = kBytesPerPixel;
    switch (filter) {
        case 0: std::memcpy(out, raw, n); return true;
        case 1:
            for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(raw[i] + (i >= bpp ? out[i - bpp] : 0));
            return true;
        case 2:
            for (size_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(raw[i] + prior[i]);
            return true;
        case 3:
            for (size_t i = 0; i < n; ++i) {
                const int left = i >= bpp ? out[i - bpp] : 0;
                out[i] = static_cast<uint8_t>(raw[i] + ((left + prior[i]) >> 1));
            }
            return true;
        case 4:
            for (size_t i = 0; i < n; ++i) {
                const int left = i >= bpp ? out[i - bpp] : 0, upLeft = i >= bpp ? prior[i - bpp] : 0;
                out[i] = static_cast<uint8_t>(raw[i] + paeth(left, prior[i], upLeft));
            }
            return true;
        default: return false;
    }
}

}  // namespace

std::unique_ptr<PngStream> PngStream::open(const std::string& path) {
    std::unique_ptr<PngStream> s(new PngStream);
    s->in_.open(path, std::ios::binary);
    unsigned char head[8 + 8 + 13];
    if (!s->in_.read(reinterpret_cast<char*>(head), sizeof head)) return nullptr;
    if (std::memcmp(head, kSignature, 8) != 0 || bigEndian32(head + 8) != 13 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return nullptr;
    const unsigned char* ihdr = head + 16;
    const uint32_t w = bigEndian32(ihdr), h = bigEndian32(ihdr + 4);
    const int depth = ihdr[8], colour = ihdr[9], compression = ihdr[10], filter = ihdr[11], interlace = ihdr[12];
    constexpr uint32_t kSide = 1u << 14;  // far past any picture the loader takes
    if (w == 0 || h == 0 || w > kSide || h > kSide || depth != 8 || colour != 6 || compression != 0 || filter != 0 ||
        interlace != 0)
        return nullptr;
    s->width_ = static_cast<int>(w);
    s->height_ = static_cast<int>(h);
    // The checksums of the chunks that make the picture are checked, as SDL_image's decode checks
    // them: a file one decoder refuses is not a picture in the other.
    unsigned char sum[4];
    if (!s->in_.read(reinterpret_cast<char*>(sum), 4) || bigEndian32(sum) != crc32(0, head + 12, 17)) return nullptr;
    // The chunks before the image data that a decoder may pass over (text, gamma, which SDL_image's
    // decode does not apply either) are passed over.
    uint32_t length = 0;
    std::string type;
    for (;;) {
        if (!readChunkHeader(s->in_, length, type) || type == "IEND") return nullptr;
        if (type == "IDAT") break;
        // A chunk a decoder must read (its name starts with a capital: a palette, or one SDL_image
        // refuses outright) is left to that decode, which says what it makes of the picture.
        if (type[0] >= 'A' && type[0] <= 'Z') return nullptr;
        s->in_.ignore(static_cast<std::streamsize>(length) + 4);
    }
    s->chunkLeft_ = length;
    s->crc_ = crc32(0, reinterpret_cast<const Bytef*>("IDAT"), 4);
    auto z = std::make_unique<z_stream>();
    if (inflateInit(z.get()) != Z_OK) return nullptr;
    s->z_ = std::move(z);
    // The pixels are not cleared first, as a new surface's are: every byte is written as its row
    // comes, and a large picture's memory is first touched a slice at a time, not all at open.
    void* pixels = SDL_malloc(size_t{w} * size_t{h} * kBytesPerPixel);
    if (!pixels) return nullptr;
    s->surface_.reset(SDL_CreateRGBSurfaceWithFormatFrom(pixels, s->width_, s->height_, 32, s->width_ * kBytesPerPixel,
                                                         SDL_PIXELFORMAT_RGBA32));
    if (!s->surface_) {
        SDL_free(pixels);
        return nullptr;
    }
    s->surface_->flags &= ~static_cast<Uint32>(SDL_PREALLOC);  // the surface frees them
    s->input_.resize(kReadSize);
    s->line_.resize(1 + size_t{w} * kBytesPerPixel);
    s->zeros_.assign(size_t{w} * kBytesPerPixel, 0);
    return s;
}

PngStream::~PngStream() {
    if (z_) inflateEnd(z_.get());
}

bool PngStream::nextImageData() {
    if (lastChunk_) return false;
    unsigned char sum[4];
    uint32_t length = 0;
    std::string type;
    // Image data may come in many chunks, one after the other; whatever follows them ends it.
    // One whose checksum is wrong ends it too, and with it the picture.
    if (!in_.read(reinterpret_cast<char*>(sum), 4) || bigEndian32(sum) != crc_ || !readChunkHeader(in_, length, type) ||
        type != "IDAT") {
        lastChunk_ = true;
        return false;
    }
    chunkLeft_ = length;
    crc_ = crc32(0, reinterpret_cast<const Bytef*>("IDAT"), 4);
    return true;
}

// The next slice of image data for zlib; false when there is none.
bool PngStream::refill() {
    while (chunkLeft_ == 0)
        if (!nextImageData()) return false;
    const size_t n = std::min<size_t>(chunkLeft_, input_.size());
    if (!in_.read(reinterpret_cast<char*>(input_.data()), static_cast<std::streamsize>(n))) return false;
    chunkLeft_ -= static_cast<uint32_t>(n);
    crc_ = crc32(crc_, input_.data(), static_cast<uInt>(n));
    z_->next_in = input_.data();
    z_->avail_in = static_cast<uInt>(n);
    return true;
}

bool PngStream::inflateInto(uint8_t* out, size_t size) {
    z_->next_out = out;
    z_->avail_out = static_cast<uInt>(size);
    while (z_->avail_out > 0) {
        if (z_->avail_in == 0 && !refill()) return false;
        const int r = inflate(z_.get(), Z_NO_FLUSH);
        ended_ = r == Z_STREAM_END;
        if (r == Z_STREAM_END && z_->avail_out > 0) return false;  // the data ended before the picture
        if (r != Z_OK && r != Z_STREAM_END) return false;
    }
    return true;
}

bool PngStream::advance(int rows) {
    if (failed_) return false;
    const size_t bytes = size_t(width_) * kBytesPerPixel;
    auto* pixels = static_cast<uint8_t*>(surface_->pixels);
    for (int n = 0; n < rows && row_ < height_; ++n, ++row_) {
        uint8_t* out = pixels + size_t(row_) * size_t(surface_->pitch);
        // Above the first row PNG's filters see zeros.
        const uint8_t* prior = row_ > 0 ? out - surface_->pitch : zeros_.data();
        if (!inflateInto(line_.data(), line_.size())) {
            failed_ = true;
            return false;
        }
        if (!unfilter(line_[0], line_.data() + 1, prior, out, bytes)) {
            failed_ = true;
            return false;
        }
    }
    if (row_ == height_ && !finished_ && !(finished_ = finishData())) {
        failed_ = true;
        return false;
    }
    return true;
}

// The image data must come to its end, as SDL_image's decode requires: a file whose compressed
// data stops short is broken in both, not a picture in one alone. What comes after the last row,
// and a fault in it (a wrong checksum), are passed over, as there.
bool PngStream::finishData() {
    uint8_t rest[256];
    while (!ended_) {
        if (z_->avail_in == 0 && !refill()) return false;
        z_->next_out = rest;
        z_->avail_out = sizeof rest;
        const int r = inflate(z_.get(), Z_NO_FLUSH);
        ended_ = r != Z_OK;
    }
    // The rest of the chunk the data ended in, for its checksum.
    while (chunkLeft_ > 0) {
        const size_t n = std::min<size_t>(chunkLeft_, input_.size());
        if (!in_.read(reinterpret_cast<char*>(input_.data()), static_cast<std::streamsize>(n))) return false;
        chunkLeft_ -= static_cast<uint32_t>(n);
        crc_ = crc32(crc_, input_.data(), static_cast<uInt>(n));
    }
    unsigned char sum[4];
    return in_.read(reinterpret_cast<char*>(sum), 4) && bigEndian32(sum) == crc_;
}

SurfacePtr PngStream::take() { return done() ? std::move(surface_) : nullptr; }

}  // namespace plat
