/*
 * Keeps two lists, timers and per-frame updaters, and runs each in the order added. Callbacks may
 * add or cancel entries while a list is being walked, so cancelling only marks an entry and
 * removal waits until the walk is over. Walks go by index up to a count taken at the start,
 * because an addition can move the vector's storage.
 */
#include "Scheduler.h"

#include <algorithm>

#include "EngineInternals.h"
#include "eng/Actions.h"

namespace eng {

void Scheduler::add(Node* node, std::function<void()> fn, double delay, double interval, bool repeat,
                    const std::string& key) {
    // An empty function returns before the key is looked up, so a timer already under it lives on.
    if (!node || !fn) return;
    unschedule(node, key);
    const double now = engine_.gameTime();
    timers_.push_back(Timer{node->ref(), key, std::move(fn), now + std::max(0.0, delay),
                            std::max(0.0, interval), repeat, false});
}

void Scheduler::scheduleOnce(Node* node, std::function<void()> fn, double delay, const std::string& key) {
    add(node, std::move(fn), delay, 0, false, key);
}

void Scheduler::schedule(Node* node, std::function<void()> fn, double interval, const std::string& key) {
    // The interval doubles as the delay, so the first call comes one full interval from now.
    add(node, std::move(fn), interval, interval, true, key);
}

void Scheduler::unschedule(Node* node, const std::string& key) {
    for (auto& t : timers_)
        if (t.node.get() == node && t.key == key) t.dead = true;
}

void Scheduler::unscheduleAll(Node* node) {
    for (auto& t : timers_)
        if (t.node.get() == node) t.dead = true;
    unscheduleUpdate(node);
}

bool Scheduler::isScheduled(const Node* node, const std::string& key) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) {
        return !t.dead && t.node.get() == node && t.key == key;
    });
}

void Scheduler::fireTimers(double now) {
    firing_ = true;
    // Only timers that existed when the pass began: one made now (even with no delay) waits for
    // the next frame, so a callback that reschedules itself cannot spin.
    const size_t count = timers_.size();
    for (size_t i = 0; i < count; ++i) {
        if (timers_[i].dead) continue;
        Node* node = timers_[i].node.get();
        if (!node) {
            timers_[i].dead = true;
            continue;
        }
        // A timer whose node is not running keeps its due time, so an overdue one fires on the
        // first pass after the node runs again.
        if (!node->isRunning() || now < timers_[i].due - kTimeEpsilon) continue;
        // Copied because the callback may add timers and move the vector, which would destroy the
        // function while it runs.
        std::function<void()> fn = timers_[i].fn;
        if (timers_[i].repeat && timers_[i].interval > 0) {
            timers_[i].due += timers_[i].interval;
            // Missed beats are dropped, not made up. With interval 1 and due 5, firing at 5.2 sets
            // 6, but firing at 7.5 sets 8.5.
            if (timers_[i].due < now) timers_[i].due = now + timers_[i].interval;
        } else {
            // Marked before the call, so the callback can schedule the same key again and the new
            // timer is left alone.
            timers_[i].dead = true;
        }
        OriginScope scope(engine_, node);
        fn();
    }
    firing_ = false;
    purge();
}

void Scheduler::scheduleUpdate(Node* node) {
    if (!node) return;
    for (const auto& u : updaters_)
        if (u.get() == node) return;
    updaters_.push_back(node->ref());
}

void Scheduler::unscheduleUpdate(Node* node) {
    // Blanked rather than erased, since updateNodes() may be partway through this list.
    for (auto& u : updaters_)
        if (u.get() == node) u = NodeRef();
}

void Scheduler::updateNodes(double dt) {
    const size_t count = updaters_.size();
    for (size_t i = 0; i < count; ++i) {
        // Looked up on each turn, as an earlier update may have destroyed or unsubscribed this
        // node.
        Node* node = updaters_[i].get();
        if (!node || !node->isRunning()) continue;
        OriginScope scope(engine_, node);
        node->update(dt);
    }
    std::erase_if(updaters_, [](const NodeRef& r) { return !r; });
}

void Scheduler::purge() {
    std::erase_if(timers_, [](const Timer& t) { return t.dead || !t.node; });
}

// Skips cancelled timers and those whose node is gone, which stay in the list until the next
// purge().
size_t Scheduler::timerCount() const {
    return static_cast<size_t>(std::count_if(timers_.begin(), timers_.end(),
                                             [](const Timer& t) { return !t.dead && t.node; }));
}

}  // namespace eng
