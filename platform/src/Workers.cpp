/*
 * Runs posted jobs on low-priority threads that share one queue, first in, first out. The mutex
 * guards the queue and stopping_, and stop() ends the threads for good.
 */
#include "plat/sdl/Workers.h"

namespace plat {

Workers::Workers(int count) {
    for (int i = 0; i < count; ++i) {
        ThreadPtr t(SDL_CreateThread(&Workers::workOn, "zuva-worker", this));
        if (t) threads_.push_back(std::move(t));
    }
    // Threads that could not be created are not counted; with none at all, post() refuses every
    // job.
    count_ = static_cast<int>(threads_.size());
}

int Workers::workOn(void* workers) {
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);
    static_cast<Workers*>(workers)->work();
    return 0;
}

bool Workers::post(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (count_ == 0 || stopping_) return false;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void Workers::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return;
        stopping_ = true;
    }
    wake_.notify_all();
    // Waited for without the mutex, which each worker needs to wake and see stopping_.
    threads_.clear();  // each waited for
    jobs_.clear();
}

void Workers::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Checked before the queue, so jobs not yet begun are dropped.
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

}  // namespace plat
