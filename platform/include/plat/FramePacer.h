#pragma once
// When the next frame is due. A window's loop asks how long to sleep, sleeps, then draws one
// frame; the pacing is ours, not the display's: many displays (and virtual ones) give no vsync,
// and a loop paced only by the present spins a core. With vsync the sleep ends a little before
// the frame is due, so the present still meets the display's refresh.
//
// Plain arithmetic on seconds: the loop brings the clock, so a browser's frame callback or a
// test can drive the same pacing.

namespace plat {

class FramePacer {
public:
    // `interval` in seconds (1/60 for the game); `early` is how much before its due time a
    // frame may start, so that waking a little late or a vsync present never skips a frame.
    explicit FramePacer(double interval, double early = 0.002);

    void setInterval(double interval);
    double interval() const { return interval_; }

    // Seconds to wait at `now` before the next frame is due; 0 when it is due.
    double waitBefore(double now) const;
    // A frame starts at `now`: returns its step, the time since the last frame (the interval
    // for the first, at most `maxStep`), and sets when the next one is due. A loop that fell
    // behind by more than a frame starts counting afresh instead of catching up in a burst.
    double startFrame(double now, double maxStep = 0.1);
    // After a pause in drawing (a hidden window): the next frame is due at once and its step
    // is one interval, not the time spent hidden.
    void restart();

private:
    double interval_;
    double early_;
    double due_ = 0;
    double last_ = 0;
    bool started_ = false;
};

}  // namespace plat
