/*
 * Writes a surface as a PNG through an SDL stream laid over a C file, so that write errors SDL
 * would not report in detail are kept. The callbacks share one Sink, which holds the file and its
 * first error. savePng opens the file, lets SDL_image encode into the stream, then flushes and
 * closes, and succeeds only if encoding and each of these steps did. Otherwise it removes a
 * regular file left at the path and gives the reason.
 */
#include "plat/sdl/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "plat/sdl/Owned.h"

namespace plat {

namespace {

struct Sink {
    std::FILE* file = nullptr;
    int error = 0;  // the first errno of a failed write, 0 while all went well
};

Sink* sinkOf(SDL_RWops* rw) { return static_cast<Sink*>(rw->hidden.unknown.data1); }

size_t sinkWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    Sink* s = sinkOf(rw);
    // After one failure nothing more is written, so the first errno stays the one reported.
    if (s->error) return 0;
    const size_t n = std::fwrite(data, size, count, s->file);
    // A short write that sets no errno becomes EIO, as 0 would read as success.
    if (n != count) s->error = errno ? errno : EIO;
    return n;
}

Sint64 sinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    Sink* s = sinkOf(rw);
    const int how = whence == RW_SEEK_SET ? SEEK_SET : whence == RW_SEEK_CUR ? SEEK_CUR : SEEK_END;
    if (std::fseek(s->file, static_cast<long>(offset), how) != 0) return -1;
    return std::ftell(s->file);
}

size_t sinkRead(SDL_RWops*, void*, size_t, size_t) { return 0; }
Sint64 sinkSize(SDL_RWops*) { return -1; }
// The stream goes; the file is closed, and checked, by savePng.
int sinkClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

}  // namespace

bool savePng(SDL_Surface* picture, const std::string& path, std::string* why) {
    auto fail = [&](const std::string& reason) {
        if (why) *why = "could not write " + path + " (" + reason + ")";
        return false;
    };
    if (!picture) return fail("no picture");
    Sink sink;
    errno = 0;
    sink.file = std::fopen(path.c_str(), "wb");
    if (!sink.file) return fail(std::strerror(errno ? errno : EIO));
    RWopsPtr rw(SDL_AllocRW());
    if (!rw) {
        std::fclose(sink.file);
        return fail("out of memory");
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &sink;
    rw->write = sinkWrite;
    rw->read = sinkRead;
    rw->seek = sinkSeek;
    rw->size = sinkSize;
    rw->close = sinkClose;
    errno = 0;
    // The 0 leaves the stream open for its owner, rw, to release.
    const bool encoded = IMG_SavePNG_RW(picture, rw.get(), 0) == 0;
    std::string encodeError = encoded ? "" : SDL_GetError();
    rw.reset();
    errno = 0;
    // Buffered bytes may first fail here or at the close, after the encoder has reported success.
    if (std::fflush(sink.file) != 0 && !sink.error) sink.error = errno ? errno : EIO;
    if (std::fclose(sink.file) != 0 && !sink.error) sink.error = errno ? errno : EIO;
    if (encoded && !sink.error) return true;
    // Take away what was written, unless it is no plain file of ours (a device, say).
    struct stat st{};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
    return fail(sink.error ? std::strerror(sink.error) : encodeError);
}

}  // namespace plat
