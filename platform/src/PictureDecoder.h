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
#include "plat/sdl/Workers.h"

namespace plat {

class PngStream;
class SdlTexture;

// One picture's decode: made on the loader's thread, finished on a worker.
class DecodeJob {
public:
    explicit DecodeJob(std::string path);
    ~DecodeJob();
    DecodeJob(const DecodeJob&) = delete;
    DecodeJob& operator=(const DecodeJob&) = delete;

    bool done() const;
    // Waits for the decode (or, for a job no worker will run, decodes it now); the RGBA pixels,
    // or null with *why set.
    SurfacePtr take(std::string* why);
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
    bool runWhenTaken_ = false;
    std::unique_ptr<PngStream> stream_;  // the loop's thread only
    bool streamTried_ = false;
    mutable std::mutex mutex_;
    std::condition_variable finished_;
    bool started_ = false;
    bool done_ = false;
    SurfacePtr surface_;
    std::string error_;
};

class PictureDecoder {
public:
    // On the pool's workers; with none (or no pool), decoded on the loop's thread, as above.
    explicit PictureDecoder(std::shared_ptr<Workers> workers);
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    std::shared_ptr<DecodeJob> submit(const std::string& path);
    // Remembers the texture so that uploadSome() gives it its GPU copy once decoded.
    void track(const std::shared_ptr<SdlTexture>& texture);
    // Uploads decoded pictures through `upload` (which says whether the picture is all up)
    // until `budget` seconds have gone; returns how many it finished. Pictures still decoding
    // wait for a later frame. With no worker it first decodes waiting pictures, in the order
    // they came, a slice of one at a time while the budget lasts (at least one slice a call).
    int uploadSome(const std::function<bool(SdlTexture&)>& upload, double budget);
    size_t pending() const { return tracked_.size(); }

private:
    bool onWorkers() const { return workers_ && workers_->count() > 0; }

    std::shared_ptr<Workers> workers_;
    // The jobs not begun: with workers, each posted job runs the first of them, so a picture
    // drawn before its turn (and decoded by the loop) is not decoded twice.
    struct Queue {
        std::mutex mutex;
        std::deque<std::shared_ptr<DecodeJob>> jobs;
        bool stopping = false;
    };
    std::shared_ptr<Queue> queue_ = std::make_shared<Queue>();
    std::deque<std::weak_ptr<SdlTexture>> tracked_;  // loader's thread only
};

}  // namespace plat
