#pragma once
// Taps made by keys, posted as a finger's touches so that they go through the very same
// handling (the locks, the busy flags, the sounds). One key makes one tap, and at most one tap
// is posted a frame, as a finger gives: a tap asked for in a frame that has had one waits for
// the next frame. A posted tap is heard in the frame it is posted in.

#include <deque>
#include <string>

#include "eng/Math.h"
#include "eng/Node.h"

// The touch id of taps and drags made by keys, so that whoever watches touches can tell them
// from a finger's.
inline constexpr int kKeyTouchId = 1 << 20;

class KeyTaps {
public:
    // Deferred taps wait on a schedule of `owner`, under `key`; they die with it.
    KeyTaps(eng::Node& owner, std::string key) : owner_(&owner), key_(std::move(key)) {}

    // A tap at a point of the design space.
    void tap(eng::Vec2 at) { ask({at, at}); }
    // A drag and release from one point to another, within one frame.
    void drag(eng::Vec2 from, eng::Vec2 to) { ask({from, to}); }

private:
    struct Gesture {
        eng::Vec2 from, to;
    };
    void ask(Gesture g);
    void post(Gesture g);
    void postWaiting();

    eng::Node* owner_;
    std::string key_;
    std::deque<Gesture> waiting_;
    uint64_t lastFrame_ = 0;  // the frame whose input holds the last tap posted
    bool posted_ = false;
};
