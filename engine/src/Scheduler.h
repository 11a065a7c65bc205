#pragma once
// Timed calls of a node's member functions (one-shot and repeating), and per-frame updates.
// Schedules fire only while their node is in the running scene and die with the node.

#include <functional>
#include <string>
#include <vector>

#include "eng/Node.h"

namespace eng {

class Engine;

class Scheduler {
public:
    explicit Scheduler(Engine& engine) : engine_(engine) {}

    // Scheduling a key that the node already uses replaces it.
    void scheduleOnce(Node* node, std::function<void()> fn, double delay, const std::string& key);
    void schedule(Node* node, std::function<void()> fn, double interval, const std::string& key);
    void unschedule(Node* node, const std::string& key);
    void unscheduleAll(Node* node);
    bool isScheduled(const Node* node, const std::string& key) const;

    void scheduleUpdate(Node* node);
    void unscheduleUpdate(Node* node);

    // Fires every timer that is due at game time `now`.
    void fireTimers(double now);
    // Calls update(dt) on every node that asked for it.
    void updateNodes(double dt);
    size_t timerCount() const;

private:
    struct Timer {
        NodeRef node;
        std::string key;
        std::function<void()> fn;
        double due;
        double interval;
        bool repeat;
        bool dead;
    };
    void add(Node* node, std::function<void()> fn, double delay, double interval, bool repeat,
             const std::string& key);
    void purge();

    Engine& engine_;
    std::vector<Timer> timers_;
    std::vector<NodeRef> updaters_;
    bool firing_ = false;
};

}  // namespace eng
