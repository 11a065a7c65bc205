#include "plat/FramePacer.h"

#include <algorithm>

namespace plat {

FramePacer::FramePacer(double interval, double early) : interval_(interval > 0 ? interval : 1.0 / 60), early_(early) {}

void FramePacer::setInterval(double interval) {
    if (interval > 0) interval_ = interval;
}

double FramePacer::waitBefore(double now) const {
    if (!started_) return 0;
    return std::max(0.0, due_ - early_ - now);
}

double FramePacer::startFrame(double now, double maxStep) {
    double step = interval_;
    if (started_) step = std::clamp(now - last_, 0.0, maxStep);
    // Keep the frames on their grid (due times a whole interval apart), so that a wake-up a
    // little late does not push every later frame back.
    if (!started_ || now - due_ > interval_) {
        due_ = now + interval_;
    } else {
        due_ += interval_;
        if (due_ - early_ <= now) due_ = now + interval_;
    }
    last_ = now;
    started_ = true;
    return step;
}

void FramePacer::restart() { started_ = false; }

}  // namespace plat
