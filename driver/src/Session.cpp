/*
 * Plays commands against a running engine. Input methods post touch or key events and then step,
 * so that time moves on only by whole frames; the background, foreground, dump and screenshot
 * methods play no frame. A stop signal ends the stepping.
 */
#include "drv/Session.h"

#include "drv/Dump.h"
#include "eng/Director.h"
#include "eng/Scene.h"
#include "plat/StopSignals.h"

namespace drv {

Session::Session(eng::Engine& engine, eng::Application& app, Trace& trace, Screenshot screenshot)
    : engine_(engine), app_(app), trace_(trace), screenshot_(std::move(screenshot)) {}

void Session::step(long long frames) {
    // A run asked to stop plays no more frames: whatever drives it then comes to its end at once.
    for (long long i = 0; i < frames && !plat::stopSignal(); ++i) {
        // Counted before the frame runs, so anything called during the frame sees it included. A
        // frame_ hook replaces stepFrame altogether and has to advance the engine itself.
        ++frames_;
        if (frame_)
            frame_();
        else
            engine_.stepFrame(kFrame);
    }
}

// Press and release are both posted before the one step, so a tap takes a single frame.
void Session::tap(eng::Vec2 at) {
    at = clampTouch(at);
    engine_.postTouch(eng::TouchPhase::Began, 0, at);
    engine_.postTouch(eng::TouchPhase::Ended, 0, at);
    step();
}

void Session::down(eng::Vec2 at) {
    at = clampTouch(at);
    engine_.postTouch(eng::TouchPhase::Began, 0, at);
    step();
}

void Session::move(eng::Vec2 at) {
    at = clampTouch(at);
    engine_.postTouch(eng::TouchPhase::Moved, 0, at);
    step();
}

void Session::up(eng::Vec2 at) {
    at = clampTouch(at);
    engine_.postTouch(eng::TouchPhase::Ended, 0, at);
    step();
}

// Takes a frame for the press, one for each move and one for the release: 0.5 s gives n = 30 and
// 32 frames in all. The count starts at 1 because the press has already played the starting point,
// and f is 1 at the last move. With zero seconds the loop, and its division by n, is skipped.
void Session::drag(eng::Vec2 from, eng::Vec2 to, double seconds) {
    // Clamped first, so that the line between them stays finite.
    from = clampTouch(from);
    to = clampTouch(to);
    down(from);
    const long long n = framesFor(seconds);
    for (long long i = 1; i <= n; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(n);
        move(from + (to - from) * f);
    }
    up(to);
}

void Session::key(eng::KeyCode code) {
    engine_.postKey(true, code);
    engine_.postKey(false, code);
    step();
}

// As the platform does it when the window is minimised and restored: the app's own hooks,
// which pause the frame loop and silence the music, then resume and restore it.
void Session::background() { app_.applicationDidEnterBackground(); }
void Session::foreground() { app_.applicationWillEnterForeground(); }

// With no running scene the line still carries both fields, as a null scene and an empty node
// list.
void Session::dump() {
    const eng::Scene* scene = engine_.director().getRunningScene();
    auto line = trace_.line("dump");
    if (!scene) {
        line.null("scene").raw("nodes", "[]");
    } else {
        line.str("scene", eng::Director::sceneName(*scene)).raw("nodes", dumpNodes(*scene));
    }
    trace_.write(line);
}

// Both this and the callback may fail; `why` may be null here, so it is tested before being
// written.
bool Session::screenshot(const std::string& path, std::string* why) {
    if (!screenshot_) {
        if (why) *why = "no renderer to take a screenshot with";
        return false;
    }
    return screenshot_(path, why);
}

// The numbers are indexed unchecked, relying on parseLine having matched their count to the kind.
// For "drag 10 20 110 20 0.5", at(0) is (10, 20), at(2) is (110, 20) and n[4] is the time. Only a
// screenshot can return false.
bool Session::run(const Command& c, std::string* why) {
    const auto& n = c.numbers;
    auto at = [&](size_t i) { return eng::Vec2{static_cast<float>(n[i]), static_cast<float>(n[i + 1])}; };
    switch (c.kind) {
        case CommandKind::Wait: wait(n[0]); break;
        case CommandKind::Tap: tap(at(0)); break;
        case CommandKind::Down: down(at(0)); break;
        case CommandKind::Move: move(at(0)); break;
        case CommandKind::Up: up(at(0)); break;
        case CommandKind::Drag: drag(at(0), at(2), n[4]); break;
        case CommandKind::Key: key(c.key); break;
        case CommandKind::Background: background(); break;
        case CommandKind::Foreground: foreground(); break;
        case CommandKind::Dump: dump(); break;
        case CommandKind::Screenshot: return screenshot(c.file, why);
    }
    return true;
}

}  // namespace drv
