/*
 * Checks that a PNG's chunks fit together, without decoding the picture. One walk steps from
 * header to header and returns an empty string when it finds nothing wrong, or a phrase naming the
 * first problem. Bytes in memory and files on disk share it, differing only in the callback that
 * fetches eight bytes. Checksums and chunk contents are not looked at.
 */
#include "plat/sdl/PngChunks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>

namespace plat {

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr uint64_t kLongestChunk = 0x7fffffffu;

bool letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Walks the chunks of a PNG of `size` bytes, `headerAt` reading the 8 bytes at an offset.
std::string walk(uint64_t size, const std::function<bool(uint64_t, unsigned char*)>& headerAt) {
    unsigned char head[8];
    if (size < 8 || !headerAt(0, head) || std::memcmp(head, kSignature, 8) != 0) return "not a PNG";
    bool imageData = false;
    // `at` stays on a chunk header and never passes `size`, so the unsigned subtractions below
    // cannot wrap.
    for (uint64_t at = 8, n = 0;; ++n) {
        const std::string where = " at byte " + std::to_string(at);
        if (at == size) return "the file ends before its last chunk (IEND)";
        if (size - at < 8 || !headerAt(at, head)) return "a chunk header" + where + " is cut short";
        const uint64_t length = (uint64_t{head[0]} << 24) | (uint64_t{head[1]} << 16) | (uint64_t{head[2]} << 8) | head[3];
        if (!letter(head[4]) || !letter(head[5]) || !letter(head[6]) || !letter(head[7]))
            return "the chunk" + where + " has no type of four letters";
        const std::string type(reinterpret_cast<const char*>(head + 4), 4);
        if (length > kLongestChunk)
            return "chunk " + type + where + " claims " + std::to_string(length) + " bytes, more than a chunk holds";
        const uint64_t after = size - at - 8;  // what the file has after this header
        // The 4 is the checksum after the data. In a 57-byte file, the IHDR at 8 leaves 41 bytes
        // after its header and needs 13 + 4 = 17.
        if (length + 4 > after)
            return "chunk " + type + where + " claims " + std::to_string(length) + " bytes, the file has " +
                   std::to_string(after) + " after its header";
        if (n == 0 && (type != "IHDR" || length != 13)) return "the first chunk is not a 13-byte IHDR";
        if (type == "IDAT") imageData = true;
        // The walk stops here, so bytes after IEND are accepted.
        if (type == "IEND") return imageData ? "" : "no image data before IEND";
        // Length, type and checksum take 12 bytes: from 8, a 13-byte IHDR leads to 33.
        at += 12 + length;
    }
}

}  // namespace

bool isPng(const unsigned char* data, size_t size) { return size >= 8 && std::memcmp(data, kSignature, 8) == 0; }

std::string pngChunkProblem(const unsigned char* data, size_t size) {
    return walk(size, [&](uint64_t at, unsigned char* out) {
        // Needs no bounds check: walk asks only for offsets with eight bytes left.
        std::memcpy(out, data + at, 8);
        return true;
    });
}

std::string pngFileChunkProblem(const std::string& path) {
    // Eight bytes a chunk, read where they stand: a picture of a few hundred chunks costs as many
    // small reads, not a pass over its data.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::string("cannot be read (") + std::strerror(errno) + ")";
    struct stat st{};
    std::string problem;
    // A directory can be opened read-only too, so it is turned away here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        problem = "is not a file";
    } else {
        problem = walk(static_cast<uint64_t>(st.st_size), [&](uint64_t at, unsigned char* out) {
            // A failed or short read, as when the file shrinks meanwhile, ends the walk with a
            // problem.
            return ::pread(fd, out, 8, static_cast<off_t>(at)) == 8;
        });
    }
    ::close(fd);
    return problem;
}

}  // namespace plat
