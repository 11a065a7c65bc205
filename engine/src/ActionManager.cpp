#include "ActionManager.h"

#include <algorithm>

#include "EngineInternals.h"

namespace eng {

Action* ActionManager::add(std::unique_ptr<Action> action, Node* target) {
    if (!action || !target) return nullptr;
    Action* raw = action.get();
    raw->start(target);
    target->adjustRunningActions(+1);
    entries_.push_back(Entry{target->ref(), target, std::move(action), engine_.gameTime(), true, false});
    return raw;
}

void ActionManager::kill(Entry& e) {
    if (e.dead) return;
    e.dead = true;
    e.action->cancel();
    if (Node* n = e.target.get()) n->adjustRunningActions(-1);
}

void ActionManager::removeAll(Node* target) {
    for (auto& e : entries_)
        if (e.node == target && e.target.get() == target) kill(e);
    if (!updating_) purge();
}

void ActionManager::remove(Action* action) {
    for (auto& e : entries_)
        if (e.action.get() == action) kill(e);
    if (!updating_) purge();
}

void ActionManager::removeByTag(Node* target, int tag) {
    for (auto& e : entries_)
        if (e.node == target && e.target.get() == target && e.action->getTag() == tag) kill(e);
    if (!updating_) purge();
}

void ActionManager::update(double dt) {
    updating_ = true;
    // Index loop: callbacks may add actions (they join this pass) or stop them (they finish the
    // step they are in). Entries are only erased after the pass.
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].dead) continue;
        Node* node = entries_[i].target.get();
        if (!node) {
            entries_[i].dead = true;
            continue;
        }
        if (!node->isRunning()) continue;
        // A fresh action first catches up with the time since it was started: nothing when it
        // started in this frame (a schedule or another action started it), the whole frame when
        // it started before (input, or set-up between frames).
        const double step =
            entries_[i].fresh ? std::clamp(engine_.gameTime() - entries_[i].addedAt, 0.0, dt) : dt;
        entries_[i].fresh = false;
        Action* action = entries_[i].action.get();
        {
            OriginScope scope(engine_, node);
            action->step(step);
        }
        if (action->isDone()) kill(entries_[i]);
    }
    updating_ = false;
    purge();
}

void ActionManager::purge() {
    std::erase_if(entries_, [](const Entry& e) { return e.dead || !e.target; });
}

size_t ActionManager::size() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [](const Entry& e) { return !e.dead && e.target; }));
}

}  // namespace eng
