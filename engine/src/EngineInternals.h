#pragma once
// What the engine keeps behind its public face: the managers that run schedules, actions and
// input each frame, the nodes waiting for the end of the frame, and on whose behalf engine code
// is calling into the game. Only the engine's own sources see this; a game reaches the same
// things through nodes (runAction, schedule), the dispatcher's listener side and the director.

#include <memory>
#include <string>
#include <vector>

#include "ActionManager.h"
#include "InputDispatcher.h"
#include "Scheduler.h"
#include "eng/Engine.h"

namespace eng {

struct Engine::Internals {
    explicit Internals(Engine& engine) : scheduler(engine), actions(engine), events(engine) {}

    Scheduler scheduler;
    ActionManager actions;
    InputDispatcher events;
    // Removed nodes and replaced scenes, destroyed at the end of the frame.
    std::vector<std::unique_ptr<Node>> graveyard;
    // The node on whose behalf engine code is calling into the game right now (an action's
    // target, a schedule's or a listener's node); null outside such calls.
    Node* origin = nullptr;

    // Keeps a removed node (or replaced scene) alive until the end of the frame.
    void retire(std::unique_ptr<Node> node) {
        if (node) graveyard.push_back(std::move(node));
    }
};

inline Engine::Internals& internals(Engine& engine) { return *engine.internals_; }

// Names the node engine code calls into the game for, for as long as the call lasts.
class OriginScope {
public:
    OriginScope(Engine& engine, Node* node) : origin_(internals(engine).origin), saved_(origin_) { origin_ = node; }
    ~OriginScope() { origin_ = saved_; }
    OriginScope(const OriginScope&) = delete;
    OriginScope& operator=(const OriginScope&) = delete;

private:
    Node*& origin_;
    Node* saved_;
};

}  // namespace eng
