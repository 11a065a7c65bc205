#pragma once
// A PNG decoded a few rows at a time, for a loop with no thread to decode on (a browser's page):
// a large picture then costs each frame a slice of its decode, where a decode in one piece would
// stop a frame for a tenth of a second. It reads the file as it goes, inflates its image data
// and undoes each row's filter, and gives the same pixels as SDL_image's decode of the file.
//
// It takes the pictures the baker makes, 8-bit RGBA without interlacing; open() refuses any
// other kind (and a file that is not a PNG), which the caller then decodes whole as before.

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "plat/sdl/Owned.h"

struct z_stream_s;  // zlib's

namespace plat {

class PngStream {
public:
    // Null when the file cannot be opened or is not a PNG of the kind above.
    static std::unique_ptr<PngStream> open(const std::string& path);
    ~PngStream();
    PngStream(const PngStream&) = delete;
    PngStream& operator=(const PngStream&) = delete;

    // Decodes up to `rows` more rows; false once the file has turned out broken (truncated,
    // corrupt data), after which nothing more is decoded.
    bool advance(int rows);
    bool done() const { return row_ == height_ && !failed_; }
    bool failed() const { return failed_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The RGBA pixels, once done; null before.
    SurfacePtr take();

private:
    PngStream() = default;
    bool inflateInto(uint8_t* out, size_t size);
    bool nextImageData();
    bool finishData();
    bool refill();

    std::ifstream in_;
    std::unique_ptr<z_stream_s> z_;  // set once inflating
    std::vector<uint8_t> input_;
    uint32_t chunkLeft_ = 0;  // bytes of the current IDAT chunk not yet read
    bool lastChunk_ = false;  // no IDAT chunk follows
    bool ended_ = false;  // the compressed data has come to its end
    bool finished_ = false;  // and the last row's chunk checked
    unsigned long crc_ = 0;  // of the image data chunk being read, so far
    std::vector<uint8_t> line_;  // one row as stored: its filter byte, then its bytes
    std::vector<uint8_t> zeros_;  // the row above the first
    SurfacePtr surface_;
    int width_ = 0, height_ = 0;
    int row_ = 0;
    bool failed_ = false;
};

}  // namespace plat
