#pragma once
// Pictures decoded on worker threads, so that making a scene does not stop the frame while its
// pictures decode. A picture's size comes at once from its file's header (the scene lays
// itself out with it); its pixels follow on a worker. The window uploads finished pictures a few
// per frame (uploadSome), and a picture drawn before its turn waits for its own decode only.
// With no worker (a browser's page has no threads, and SDL may fail to start them), pictures
// decode on the loop's thread instead: in uploadSome's budget, one frame after another, or when
// one is drawn first. A scene that asks for many pictures at once then does not stop a frame to
// decode them all.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <SDL.h>

#include "plat/sdl/Owned.h"

namespace plat {

class SdlTexture;

// One picture's decode: made on the loader's thread, finished on a worker.
class DecodeJob {
public:
    explicit DecodeJob(std::string path) : path_(std::move(path)) {}
    DecodeJob(const DecodeJob&) = delete;
    DecodeJob& operator=(const DecodeJob&) = delete;

    bool done() const;
    // Waits for the decode (or, for a job no worker will run, decodes it now); the RGBA pixels,
    // or null with *why set.
    SurfacePtr take(std::string* why);
    void run();  // on a worker
    void cancel(const std::string& why);  // a decode that will never run

    // A job of a decoder with no worker: whoever takes it first decodes it.
    void runWhenTaken() { runWhenTaken_ = true; }

private:
    std::string path_;
    bool runWhenTaken_ = false;
    mutable std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    SurfacePtr surface_;
    std::string error_;
};

class PictureDecoder {
public:
    explicit PictureDecoder(int workers = 2);  // 0: decoded on the loop's thread, as above
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    std::shared_ptr<DecodeJob> submit(const std::string& path);
    // Remembers the texture so that uploadSome() gives it its GPU copy once decoded.
    void track(const std::shared_ptr<SdlTexture>& texture);
    // Uploads decoded pictures through `upload` (which says whether the picture is all up)
    // until `budget` seconds have gone; returns how many it finished. Pictures still decoding
    // wait for a later frame. With no worker it first decodes waiting pictures, in the order
    // they came, while the budget lasts (at least one a call).
    int uploadSome(const std::function<bool(SdlTexture&)>& upload, double budget);
    size_t pending() const { return tracked_.size(); }

private:
    void work();
    static int workOn(void* decoder);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<DecodeJob>> queue_;
    bool stopping_ = false;
    // SDL's threads, not std::thread: SDL frees what it keeps per thread (its error text) only
    // for threads it made.
    std::vector<ThreadPtr> threads_;
    std::deque<std::weak_ptr<SdlTexture>> tracked_;  // loader's thread only
};

}  // namespace plat
