#pragma once
// A driven game: an engine stepped by a virtual clock in frames of exactly 1/60 s, input
// injected in design coordinates, the trace stamped with that clock.

#include <functional>
#include <string>

#include "drv/Script.h"
#include "drv/Trace.h"
#include "eng/Application.h"
#include "eng/Engine.h"

namespace drv {

class Session {
public:
    // Saves the current frame as a PNG at the window size; false with a reason when it cannot.
    using Screenshot = std::function<bool(const std::string& path, std::string* why)>;

    Session(eng::Engine& engine, eng::Application& app, Trace& trace, Screenshot screenshot = {});

    // The virtual clock: frames stepped so far times 1/60 s. Events of a frame carry the time
    // at the end of that frame; what happens at launch carries 0.
    double now() const { return static_cast<double>(frames_) * kFrame; }
    long long frames() const { return frames_; }

    // Each frame: the engine stepped by 1/60 s, or `frame` when one is set (a window that also
    // draws and shows the frame in real time).
    void setFrame(std::function<void()> frame) { frame_ = std::move(frame); }
    void step(long long frames = 1);
    void wait(double seconds) { step(framesFor(seconds)); }

    void tap(eng::Vec2 at);
    void down(eng::Vec2 at);
    void move(eng::Vec2 at);
    void up(eng::Vec2 at);
    void drag(eng::Vec2 from, eng::Vec2 to, double seconds);
    void key(eng::KeyCode code);
    void background();
    void foreground();
    void dump();
    bool screenshot(const std::string& path, std::string* why);

    // Runs one command; false with a reason when it could not be carried out.
    bool run(const Command& command, std::string* why);

    eng::Engine& engine() { return engine_; }
    Trace& trace() { return trace_; }

private:
    eng::Engine& engine_;
    eng::Application& app_;
    Trace& trace_;
    Screenshot screenshot_;
    long long frames_ = 0;
    std::function<void()> frame_;
};

}  // namespace drv
