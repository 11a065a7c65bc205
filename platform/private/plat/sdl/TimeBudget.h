#pragma once
// Seconds of the loop's time given to some work (what a frame leaves after its present, say),
// counted from when the budget is made.

#include <SDL.h>

namespace plat {

class TimeBudget {
public:
    explicit TimeBudget(double seconds = 0) : start_(SDL_GetPerformanceCounter()), seconds_(seconds) {}
    // The seconds left; below zero once past.
    double left() const {
        return seconds_ - static_cast<double>(SDL_GetPerformanceCounter() - start_) /
                              static_cast<double>(SDL_GetPerformanceFrequency());
    }
    bool spent() const { return left() <= 0; }

private:
    Uint64 start_;
    double seconds_;
};

}  // namespace plat
