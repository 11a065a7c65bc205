#include "PictureDecoder.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdint>

#include "plat/sdl/PngStream.h"
#include "plat/sdl/TimeBudget.h"

namespace plat {

namespace {

// What a frame with no worker decodes between two looks at the clock: a small part of its budget
// in a browser's page, so the budget is not overrun by much.
constexpr size_t kSliceBytes = 64 * 1024;

}  // namespace

DecodeJob::DecodeJob(std::string path, Uint32 format) : path_(std::move(path)), format_(format) {}
DecodeJob::~DecodeJob() = default;

bool DecodeJob::done() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return done_;
}

bool DecodeJob::claim() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (started_ || done_) return false;
    started_ = true;
    return true;
}

SurfacePtr DecodeJob::take(std::string* why) {
    // A picture wanted before a worker reached it is decoded here rather than waited for: the
    // workers run at a low priority, and the loop's thread is the one a frame waits on.
    if (runWhenTaken_ && !done())
        runSome(SIZE_MAX);
    else if (claim())
        decodeWhole();
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [this] { return done_; });
    SurfacePtr s = std::move(surface_);
    if (!s && why) *why = error_;
    return s;
}

PendingPixels::Opacity DecodeJob::opacity() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return opacity_;
}

void DecodeJob::run() {
    if (claim()) decodeWhole();
}

void DecodeJob::decodeWhole() {
    SurfacePtr s(IMG_Load(path_.c_str()));
    std::string error;
    // Turned into the renderer's order here, on the thread that decodes it, rather than as it
    // goes up on the loop's.
    if (s && s->format->format != format_) s.reset(SDL_ConvertSurfaceFormat(s.get(), format_, 0));
    if (!s) error = IMG_GetError();
    const Opacity opacity = !s ? Opacity::unknown : allOpaque(s.get()) ? Opacity::opaque : Opacity::seeThrough;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        opacity_ = opacity;
    }
    finish(std::move(s), error);
}

void DecodeJob::runSome(size_t bytes) {
    if (done()) return;
    if (!streamTried_) {
        streamTried_ = true;
        stream_ = PngStream::open(path_);
    }
    if (!stream_) {
        decodeWhole();
        return;
    }
    const size_t row = static_cast<size_t>(stream_->width()) * 4;
    const size_t rows = std::min<size_t>(std::max<size_t>(1, bytes / row), static_cast<size_t>(stream_->height()));
    if (stream_->advance(static_cast<int>(rows)) && !stream_->done()) return;
    SurfacePtr s = stream_->take();
    stream_.reset();
    // A broken file is decoded whole after all, which says what is wrong with it.
    if (!s) {
        decodeWhole();
        return;
    }
    finish(std::move(s), {});
}

void DecodeJob::finish(SurfacePtr surface, const std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    surface_ = std::move(surface);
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

PictureDecoder::PictureDecoder(std::shared_ptr<Workers> workers) : workers_(std::move(workers)) {}

PictureDecoder::~PictureDecoder() {
    std::deque<std::shared_ptr<DecodeJob>> left;
    {
        std::lock_guard<std::mutex> lock(queue_->mutex);
        queue_->stopping = true;
        left.swap(queue_->jobs);
    }
    // Jobs nobody ran end here, so that a texture still holding one never waits forever.
    for (auto& job : left) job->cancel("the game was closing");
}

std::shared_ptr<DecodeJob> PictureDecoder::submit(const std::string& path) {
    auto job = std::make_shared<DecodeJob>(path, format_);
    if (!onWorkers()) {
        // No worker: the frames decode it, a few a frame, unless it is drawn first.
        job->runWhenTaken();
        queue_->jobs.push_back(job);
        return job;
    }
    {
        std::lock_guard<std::mutex> lock(queue_->mutex);
        queue_->jobs.push_back(job);
    }
    const bool posted = workers_->post([queue = queue_] {
        std::shared_ptr<DecodeJob> next;
        {
            std::lock_guard<std::mutex> lock(queue->mutex);
            if (queue->stopping || queue->jobs.empty()) return;
            next = std::move(queue->jobs.front());
            queue->jobs.pop_front();
        }
        next->run();
    });
    // The pool stopped: whoever takes the picture decodes it.
    if (!posted) job->runWhenTaken();
    return job;
}

double PictureDecoder::decodeSome(double budget) {
    const TimeBudget time(budget);
    // With no worker, the queue is this thread's alone: its first picture decodes a slice at a
    // time, so that a large one is spread over frames too.
    std::deque<std::shared_ptr<DecodeJob>>& queue = queue_->jobs;
    for (bool first = true; !onWorkers() && !queue.empty() && (first || time.left() > 0); first = false) {
        const std::shared_ptr<DecodeJob>& job = queue.front();
        const bool gone = job.use_count() == 1;  // nothing holds its picture any more
        if (!gone && !job->done()) job->runSome(kSliceBytes);
        if (gone || job->done()) queue.pop_front();
    }
    return time.left();
}

}  // namespace plat
