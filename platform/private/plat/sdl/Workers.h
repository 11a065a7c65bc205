#pragma once
// The platform's one pool of worker threads, for all its background work: pictures' and
// sounds' decoding. The workers run below the loop's thread, so a job that shares a core with
// it waits for the frame, rather than the frame for the job. Jobs run in the order they came.
// With no worker (a browser's page has no threads, or SDL could start none) post() refuses,
// and the caller does the work on its own thread.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "plat/sdl/Owned.h"

namespace plat {

class Workers {
public:
    explicit Workers(int count);
    ~Workers() { stop(); }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // False (the job not taken) when there is no worker, or once stopped.
    bool post(std::function<void()> job);
    int count() const { return count_; }
    // Waits for the jobs running; those not begun are dropped (their owners see them unrun).
    void stop();

private:
    static int workOn(void* workers);
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    int count_ = 0;
    // SDL's threads, not std::thread: SDL frees what it keeps per thread (its error text) only
    // for threads it made.
    std::vector<ThreadPtr> threads_;
};

}  // namespace plat
