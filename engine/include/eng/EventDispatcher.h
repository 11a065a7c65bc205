#pragma once
// The game's side of input: it adds listeners to its nodes and switches all input off and on.
// Delivering the input is the engine's own business, done each frame (Engine::postTouch,
// postKey queue it):
//  - Listeners hear in scene-graph priority: the node drawn last hears first.
//  - Only listeners whose node is in the running scene hear anything; a listener dies with its
//    node; one added while an event is being dispatched does not hear that event.
//  - The global switch turns all dispatching off and on; while off, events are dropped.
//  - The running scene hears from its creation on, also while the fade of a replacement runs;
//    the outgoing scene hears nothing once it has been replaced.
//  - One touch at a time: while one is down, other fingers are ignored.

#include <memory>

#include "eng/Events.h"

namespace eng {

class Node;

class EventDispatcher {
public:
    // The listener lives as long as its owner node; the returned pointer owns nothing.
    virtual TouchListener* addListener(std::unique_ptr<TouchListener> listener, Node* owner) = 0;
    virtual KeyListener* addListener(std::unique_ptr<KeyListener> listener, Node* owner) = 0;

    virtual void setEnabled(bool enabled) = 0;
    virtual bool isEnabled() const = 0;

protected:
    EventDispatcher() = default;
    ~EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
};

}  // namespace eng
