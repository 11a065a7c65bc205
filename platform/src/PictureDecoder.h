#pragma once
// Pictures decoded on worker threads, so that making a scene does not stop the frame while its
// pictures decode. A picture's size comes at once from its file's header (the scene lays
// itself out with it); its pixels follow on a worker. The window uploads finished pictures a few
// per frame (uploadSome), and a picture drawn before its turn is decoded there and then, or
// waited for alone when a worker has begun it.
// With no worker (a browser's page has no threads, and SDL may fail to start them), pictures
// decode on the loop's thread instead: in uploadSome's budget, a slice of rows at a time (see
// PngStream), one frame after another, or the rest of one at once when it is drawn first. Neither
// a scene that asks for many pictures at once nor one large picture then stops a frame.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <SDL.h>

#include "plat/sdl/Owned.h"
#include "plat/sdl/SdlTexture.h"
#include "plat/sdl/Workers.h"

namespace plat {

class PngStream;

// One picture's decode: made on the loader's thread, finished on a worker.
class DecodeJob : public PendingPixels {
public:
    // Decoded whole, the pixels come in `format` (RGBA32, or the renderer's own order, turned
    // there by the thread that decodes them); a slice at a time, in RGBA32.
    explicit DecodeJob(std::string path, Uint32 format = SDL_PIXELFORMAT_RGBA32);
    ~DecodeJob() override;
    DecodeJob(const DecodeJob&) = delete;
    DecodeJob& operator=(const DecodeJob&) = delete;

    bool done() const override;
    // Waits for the decode (or, for a job no worker will run, decodes it now); the pixels, or
    // null with *why set.
    SurfacePtr take(std::string* why) override;
    Opacity opacity() const override;
    void run();  // on a worker; nothing when another thread has begun it
    void cancel(const std::string& why);  // a decode that will never run

    // A job of a decoder with no worker: whoever takes it first decodes it.
    void runWhenTaken() { runWhenTaken_ = true; }
    // Such a job, on the loop's thread: decodes about `bytes` more of its pixels (a picture the
    // stream does not take, all of it).
    void runSome(size_t bytes);

private:
    bool claim();  // true for the one thread that is to decode it
    void decodeWhole();
    void finish(SurfacePtr surface, const std::string& error);

    std::string path_;
    Uint32 format_;
    bool runWhenTaken_ = false;
    std::unique_ptr<PngStream> stream_;  // the loop's thread only
    bool streamTried_ = false;
    mutable std::mutex mutex_;
    std::condition_variable finished_;
    bool started_ = false;
    bool done_ = false;
    SurfacePtr surface_;
    std::string error_;
    Opacity opacity_ = Opacity::unknown;  // of a picture decoded whole
};

class PictureDecoder {
public:
    // On the pool's workers; with none (or no pool), decoded on the loop's thread, as above.
    explicit PictureDecoder(std::shared_ptr<Workers> workers);
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    std::shared_ptr<DecodeJob> submit(const std::string& path);
    // The order of the pixels of the pictures decoded whole from now on (RGBA32 to start with).
    void setFormat(Uint32 format) { format_ = format; }
    // With no worker: decodes waiting pictures, in the order they came, a slice of one at a
    // time until `budget` seconds have gone (at least one slice a call). With workers, nothing.
    // Gives the seconds left.
    double decodeSome(double budget);

private:
    bool onWorkers() const { return workers_ && workers_->count() > 0; }

    std::shared_ptr<Workers> workers_;
    Uint32 format_ = SDL_PIXELFORMAT_RGBA32;
    // The jobs not begun: with workers, each posted job runs the first of them, so a picture
    // drawn before its turn (and decoded by the loop) is not decoded twice.
    struct Queue {
        std::mutex mutex;
        std::deque<std::shared_ptr<DecodeJob>> jobs;
        bool stopping = false;
    };
    std::shared_ptr<Queue> queue_ = std::make_shared<Queue>();
};

}  // namespace plat
