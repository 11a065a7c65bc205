/*
 * Posts a key's tap or drag at once when the frame is free, otherwise queues it and lets a
 * schedule release one gesture per run, in the order asked.
 */
#include "app/KeyTaps.h"

#include "eng/Engine.h"

void KeyTaps::ask(Gesture g) {
    const uint64_t frame = eng::Engine::current().frameCount();
    // Without posted_, the initial lastFrame_ of 0 would make a first tap in frame 0 wait.
    if (waiting_.empty() && !(posted_ && lastFrame_ == frame)) {
        post(g);
        lastFrame_ = frame;
        return;
    }
    waiting_.push_back(g);
    if (waiting_.size() == 1) owner_->scheduleOnce([this] { postWaiting(); }, 0, key_);
}

// From a schedule: what it posts is heard at the start of the next frame.
void KeyTaps::postWaiting() {
    if (waiting_.empty()) return;
    post(waiting_.front());
    waiting_.pop_front();
    // Posted during frame 10, it counts for 11, so a tap asked for in 11 waits.
    lastFrame_ = eng::Engine::current().frameCount() + 1;
    if (!waiting_.empty()) owner_->scheduleOnce([this] { postWaiting(); }, 0, key_);
}

void KeyTaps::post(Gesture g) {
    eng::Engine& engine = eng::Engine::current();
    posted_ = true;
    engine.postTouch(eng::TouchPhase::Began, kKeyTouchId, g.from);
    if (g.to != g.from) engine.postTouch(eng::TouchPhase::Moved, kKeyTouchId, g.to);
    engine.postTouch(eng::TouchPhase::Ended, kKeyTouchId, g.to);
}
