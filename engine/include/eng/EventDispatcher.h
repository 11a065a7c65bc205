#pragma once
// Delivers touches and keys to the listeners of the running scene.
//  - Listeners hear in scene-graph priority: the node drawn last hears first.
//  - Only listeners whose node is in the running scene hear anything; a listener dies with its
//    node; one added while an event is being dispatched does not hear that event.
//  - The global switch turns all dispatching off and on; while off, events are dropped.
//  - The running scene hears from its creation on, also while the fade of a replacement runs;
//    the outgoing scene hears nothing once it has been replaced.
//  - One touch at a time: while one is down, other fingers are ignored.

#include <memory>
#include <optional>
#include <vector>

#include "eng/Events.h"
#include "eng/Node.h"

namespace eng {

class Engine;

class EventDispatcher {
public:
    explicit EventDispatcher(Engine& engine) : engine_(engine) {}

    TouchListener* addListener(std::unique_ptr<TouchListener> listener, Node* owner);
    KeyListener* addListener(std::unique_ptr<KeyListener> listener, Node* owner);
    void removeListenersFor(Node* owner);

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // Input, in design coordinates.
    void touchBegan(int id, Vec2 at);
    void touchMoved(int id, Vec2 at);
    void touchEnded(int id, Vec2 at);
    void touchCancelled(int id, Vec2 at);
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);

    bool isTouchDown() const { return touch_.has_value(); }
    size_t listenerCount() const;

private:
    struct TouchEntry {
        NodeRef owner;
        std::unique_ptr<TouchListener> listener;
        uint64_t serial;
    };
    struct KeyEntry {
        NodeRef owner;
        std::unique_ptr<KeyListener> listener;
        uint64_t serial;
    };
    enum class Phase { Moved, Ended, Cancelled };
    using KeyHandler = std::function<void(KeyCode)>;

    bool accepting() const;
    // Listeners that may hear now, in priority order (the node drawn last first).
    std::vector<uint64_t> touchOrder();
    TouchEntry* findTouch(uint64_t serial);
    void deliver(Phase phase, int id, Vec2 at);
    void deliverKey(KeyHandler KeyListener::*handler, KeyCode key);
    void purge();

    Engine& engine_;
    bool enabled_ = true;
    uint64_t nextSerial_ = 1;
    std::vector<TouchEntry> touchListeners_;
    std::vector<KeyEntry> keyListeners_;
    std::optional<Touch> touch_;
    std::vector<uint64_t> claimants_;
    int dispatching_ = 0;
};

}  // namespace eng
