#pragma once
// Runs every node's actions, one pass per frame. Actions hold their node through a NodeRef:
// a node that died takes its actions with it; a node outside the running scene is frozen.

#include <memory>
#include <vector>

#include "eng/Actions.h"
#include "eng/Node.h"

namespace eng {

class Engine;

class ActionManager {
public:
    explicit ActionManager(Engine& engine) : engine_(engine) {}

    Action* add(std::unique_ptr<Action> action, Node* target);
    void removeAll(Node* target);
    void remove(Action* action);
    void removeByTag(Node* target, int tag);
    // Advances every action of a running node by dt. An action's first step covers the time
    // since it was started (zero for one started in this frame's pass or schedules).
    void update(double dt);
    size_t size() const;

private:
    struct Entry {
        NodeRef target;
        Node* node;
        std::unique_ptr<Action> action;
        double addedAt;
        bool fresh;
        bool dead;
    };
    void kill(Entry& e);
    void purge();

    Engine& engine_;
    std::vector<Entry> entries_;
    bool updating_ = false;
};

}  // namespace eng
