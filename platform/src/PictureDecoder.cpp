#include "PictureDecoder.h"

#include <SDL_image.h>


#include "plat/sdl/PixelMemory.h"
#include "plat/sdl/SdlTexture.h"

namespace plat {

bool DecodeJob::done() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return done_;
}

SurfacePtr DecodeJob::take(std::string* why) {
    if (runWhenTaken_ && !done()) run();
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [this] { return done_; });
    SurfacePtr s = std::move(surface_);
    if (!s && why) *why = error_;
    return s;
}

void DecodeJob::run() {
    SurfacePtr s(IMG_Load(path_.c_str()));
    std::string error;
    if (s && s->format->format != SDL_PIXELFORMAT_RGBA32)
        s.reset(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!s) error = IMG_GetError();
    if (s) prepareCopyOf(s->w, s->h);
    std::lock_guard<std::mutex> lock(mutex_);
    surface_ = std::move(s);
    error_ = error;
    done_ = true;
    finished_.notify_all();
}

void DecodeJob::cancel(const std::string& why) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (done_) return;
    error_ = why;
    done_ = true;
    finished_.notify_all();
}

PictureDecoder::PictureDecoder(int workers) {
    for (int i = 0; i < workers; ++i) {
        ThreadPtr t(SDL_CreateThread(&PictureDecoder::workOn, "zuva-decode", this));
        if (t) threads_.push_back(std::move(t));
    }
}

int PictureDecoder::workOn(void* decoder) {
    static_cast<PictureDecoder*>(decoder)->work();
    return 0;
}

PictureDecoder::~PictureDecoder() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    threads_.clear();  // each waited for
    // Jobs nobody ran end here, so that a texture still holding one never waits forever.
    for (auto& job : queue_) job->cancel("the game was closing");
}

std::shared_ptr<DecodeJob> PictureDecoder::submit(const std::string& path) {
    auto job = std::make_shared<DecodeJob>(path);
    if (threads_.empty()) {
        // No worker: the frames decode it, a few a frame, unless it is drawn first.
        job->runWhenTaken();
        queue_.push_back(job);
        return job;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(job);
    }
    wake_.notify_one();
    return job;
}

void PictureDecoder::work() {
    for (;;) {
        std::shared_ptr<DecodeJob> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        job->run();
    }
}

void PictureDecoder::track(const std::shared_ptr<SdlTexture>& texture) { tracked_.push_back(texture); }

int PictureDecoder::uploadSome(const std::function<bool(SdlTexture&)>& upload, double budget) {
    const Uint64 start = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const auto spent = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - start) / freq >= budget; };
    // With no worker, the queue is this thread's alone.
    for (bool first = true; threads_.empty() && !queue_.empty() && (first || !spent()); first = false) {
        const std::shared_ptr<DecodeJob> job = std::move(queue_.front());
        queue_.pop_front();
        if (job.use_count() > 1 && !job->done()) job->run();  // else its picture is gone
    }
    int uploaded = 0;
    for (auto it = tracked_.begin(); it != tracked_.end();) {
        if (spent()) break;
        std::shared_ptr<SdlTexture> tex = it->lock();
        if (!tex || !tex->pendingUpload()) {
            it = tracked_.erase(it);
            continue;
        }
        if (!tex->decoded()) {
            ++it;
            continue;
        }
        // A picture part way up comes round again while the budget lasts.
        if (!upload(*tex)) continue;
        ++uploaded;
        it = tracked_.erase(it);
    }
    return uploaded;
}

}  // namespace plat
