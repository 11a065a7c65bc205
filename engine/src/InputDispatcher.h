#pragma once
// Delivers the queued touches and keys to the listeners of the running scene, by the rules
// the game's side states (eng/EventDispatcher.h). Engine-internal: the engine calls the dispatch
// side once per frame; the game sees only EventDispatcher.

#include <memory>
#include <optional>
#include <vector>

#include "eng/EventDispatcher.h"
#include "eng/Events.h"
#include "eng/Node.h"

namespace eng {

class Engine;

class InputDispatcher final : public EventDispatcher {
public:
    explicit InputDispatcher(Engine& engine) : engine_(engine) {}

    TouchListener* addListener(std::unique_ptr<TouchListener> listener, Node* owner) override;
    KeyListener* addListener(std::unique_ptr<KeyListener> listener, Node* owner) override;
    void removeListenersFor(Node* owner);

    void setEnabled(bool enabled) override;
    bool isEnabled() const override { return enabled_; }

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
