#include "plat/StopSignals.h"

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <semaphore.h>
#include <signal.h>
#include <time.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#endif

namespace plat {

#if defined(__unix__) && !defined(__EMSCRIPTEN__)

namespace {

// How long a stop may take before the watch ends the process without the loop.
constexpr long kGraceMs = 800;

std::atomic<int> stopping{0};
sem_t woken;

void onStopSignal(int sig) {
    int none = 0;
    // Only the first signal starts the watch; a second one while winding down changes nothing.
    if (stopping.compare_exchange_strong(none, sig)) sem_post(&woken);
}

[[noreturn]] void endBy(int sig) {
    ::signal(sig, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(sig);
    _exit(128 + sig);  // not reached: the signal's own action ends the process
}

// A thread that sleeps until a stop signal has come, then gives the loop its grace.
void watch() {
    while (sem_wait(&woken) != 0) {}
    const timespec grace{kGraceMs / 1000, (kGraceMs % 1000) * 1000000};
    timespec left = grace;
    while (nanosleep(&left, &left) != 0) {}
    endBy(stopping.load());
}

}  // namespace

void catchStopSignals() {
    static const bool installed = [] {
        sem_init(&woken, 0, 0);
        // The watch must not take the signals itself: they are the loop's thread's to hear, so that
        // a blocking read there (a script on standard input) is interrupted.
        sigset_t all, before;
        sigemptyset(&all);
        for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&all, sig);
        pthread_sigmask(SIG_BLOCK, &all, &before);
        std::thread(watch).detach();
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        struct sigaction action{};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;  // no SA_RESTART: a blocked read returns, and the run sees the signal
        for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
        return true;
    }();
    static_cast<void>(installed);
}

int stopSignal() { return stopping.load(std::memory_order_relaxed); }

void endByStopSignal() {
    // An exit, not the signal raised again: what runs at exit (the leak check of a sanitizer
    // build, the flushing of output) still runs, and the status is the shell's for the signal.
    if (const int sig = stopSignal()) std::exit(128 + sig);
}

#else

// A browser's page has no signals: its tab is closed.
void catchStopSignals() {}
int stopSignal() { return 0; }
void endByStopSignal() {}

#endif

}  // namespace plat
