/*
 * Keeps each listener with the node it belongs to and passes input on while that node runs in the
 * running scene. One touch is followed at a time: touchBegan asks listeners from the topmost node
 * down, and those that claim the touch get its moves and its end through deliver. Handlers may add
 * or remove listeners or change the scene midway, so the loops go over serials and look each entry
 * up again, and purge waits until the outermost dispatch is over.
 */
#include "InputDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "EngineInternals.h"
#include "eng/Scene.h"

namespace eng {

TouchListener* InputDispatcher::addListener(std::unique_ptr<TouchListener> listener, Node* owner) {
    if (!listener || !owner) return nullptr;
    TouchListener* raw = listener.get();
    // The entry owns the listener, so the returned pointer is good until purge drops the entry.
    // Serials only rise, which records the order of adding.
    touchListeners_.push_back(TouchEntry{owner->ref(), std::move(listener), nextSerial_++});
    return raw;
}

KeyListener* InputDispatcher::addListener(std::unique_ptr<KeyListener> listener, Node* owner) {
    if (!listener || !owner) return nullptr;
    KeyListener* raw = listener.get();
    keyListeners_.push_back(KeyEntry{owner->ref(), std::move(listener), nextSerial_++});
    return raw;
}

// Clearing the owner silences a listener at once, as dispatch skips entries without one. Freeing
// it waits while a dispatch is under way, because the listener may be the one whose handler is
// running.
void InputDispatcher::removeListenersFor(Node* owner) {
    for (auto& e : touchListeners_)
        if (e.owner.get() == owner) e.owner = NodeRef();
    for (auto& e : keyListeners_)
        if (e.owner.get() == owner) e.owner = NodeRef();
    if (dispatching_ == 0) purge();
}

void InputDispatcher::setEnabled(bool enabled) {
    // The observer hears of real changes only, not of repeated calls.
    if (enabled == enabled_) return;
    enabled_ = enabled;
    engine_.observer().onInputSwitch(enabled);
}

bool InputDispatcher::accepting() const {
    // The fade does not matter: the running scene hears from its creation on (a child taps the
    // instant a round appears), and the outgoing one has left the stage, so it is never asked.
    return enabled_ && engine_.director().getRunningScene();
}

std::vector<uint64_t> InputDispatcher::touchOrder() {
    // Number the running scene's nodes in drawing order; the last drawn hears first.
    std::unordered_map<const Node*, size_t> drawIndex;
    size_t counter = 0;
    // Follows the order of Node::visit: children below zero, the node, then the other children.
    // With children at z -1 and 0 the indices are 0 for the first child, 1 for the parent and 2
    // for the second child, which thus hears first.
    auto walk = [&](auto&& self, const Node* n) -> void {
        const auto& kids = n->getChildren();
        for (const auto& c : kids)
            if (c->getLocalZOrder() < 0) self(self, c.get());
        drawIndex[n] = counter++;
        for (const auto& c : kids)
            if (c->getLocalZOrder() >= 0) self(self, c.get());
    };
    if (Scene* s = engine_.director().getRunningScene()) walk(walk, s);

    std::vector<std::pair<size_t, uint64_t>> order;
    for (const auto& e : touchListeners_) {
        Node* n = e.owner.get();
        if (!n || !n->isRunning() || !e.listener->isEnabled()) continue;
        auto it = drawIndex.find(n);
        // A node without an index is not in the running scene's tree.
        if (it == drawIndex.end()) continue;
        order.emplace_back(it->second, e.serial);
    }
    // Later in drawing order first; among listeners of one node, the one added first.
    std::stable_sort(order.begin(), order.end(), [](const auto& l, const auto& r) {
        return l.first != r.first ? l.first > r.first : l.second < r.second;
    });
    std::vector<uint64_t> serials;
    serials.reserve(order.size());
    for (const auto& [idx, serial] : order) serials.push_back(serial);
    return serials;
}

InputDispatcher::TouchEntry* InputDispatcher::findTouch(uint64_t serial) {
    for (auto& e : touchListeners_)
        if (e.serial == serial) return &e;
    return nullptr;
}

void InputDispatcher::touchBegan(int id, Vec2 at) {
    if (touch_) return;  // one touch at a time
    // Recorded even while input is off. Such a touch has no claimants, so switching input on
    // halfway through doesn't give its moves or end to a listener that missed its start.
    touch_.emplace(id, at);
    claimants_.clear();
    if (!accepting()) return;
    // A count and not a flag, so that a dispatch started inside a handler doesn't purge under the
    // outer one.
    ++dispatching_;
    for (uint64_t serial : touchOrder()) {
        TouchEntry* e = findTouch(serial);
        if (!e) continue;
        Node* node = e->owner.get();
        if (!node || !node->isRunning() || !e->listener->onTouchBegan) continue;
        // The handler may switch input off or replace the scene; the rest still get the
        // event only while input is on and their scene still runs.
        if (!accepting()) break;
        // A handler that adds a listener may make the vector move its entries, so e must not be
        // used after the call. The listener itself stays where it is on the heap.
        TouchListener* listener = e->listener.get();
        bool claimed;
        {
            OriginScope scope(engine_, node);
            claimed = listener->onTouchBegan(&*touch_);
        }
        if (claimed) {
            // A claim without swallowing lets the listeners further down claim the same touch too.
            claimants_.push_back(serial);
            if (listener->isSwallowTouches()) break;
        }
    }
    --dispatching_;
    if (dispatching_ == 0) purge();
}

void InputDispatcher::deliver(Phase phase, int id, Vec2 at) {
    // Moves and ends of a second finger stop here, since touchBegan never recorded its id.
    if (!touch_ || touch_->getId() != id) return;
    touch_->moveTo(at);
    const bool ends = phase != Phase::Moved;
    std::vector<uint64_t> claimants = claimants_;
    if (ends) claimants_.clear();
    Touch touch = *touch_;
    // Claimants and touch are copied and cleared before any handler runs, and before input is
    // checked. The touch thus ends even with input off, and a handler of the end already sees
    // isTouchDown() as false.
    if (ends) touch_.reset();
    if (!accepting()) return;
    ++dispatching_;
    for (uint64_t serial : claimants) {
        TouchEntry* e = findTouch(serial);
        if (!e) continue;
        Node* node = e->owner.get();
        if (!node || !node->isRunning()) continue;
        if (!accepting()) break;
        TouchListener* l = e->listener.get();
        const auto& handler = phase == Phase::Moved   ? l->onTouchMoved
                              : phase == Phase::Ended ? l->onTouchEnded
                                                      : l->onTouchCancelled;
        if (!handler) continue;
        OriginScope scope(engine_, node);
        auto fn = handler;  // the handler may remove its own listener
        fn(&touch);
    }
    --dispatching_;
    if (dispatching_ == 0) purge();
}

void InputDispatcher::touchMoved(int id, Vec2 at) { deliver(Phase::Moved, id, at); }
void InputDispatcher::touchEnded(int id, Vec2 at) { deliver(Phase::Ended, id, at); }
void InputDispatcher::touchCancelled(int id, Vec2 at) { deliver(Phase::Cancelled, id, at); }

void InputDispatcher::keyPressed(KeyCode key) { deliverKey(&KeyListener::onKeyPressed, key); }
void InputDispatcher::keyReleased(KeyCode key) { deliverKey(&KeyListener::onKeyReleased, key); }

// Keys go to listeners in the order they were added; drawing order plays no part and no listener
// can hold a key back from the rest.
void InputDispatcher::deliverKey(KeyHandler KeyListener::*handler, KeyCode key) {
    if (!accepting()) return;
    std::vector<uint64_t> serials;
    // A listener added by a handler is not in this list and first hears the next key event.
    for (const auto& e : keyListeners_) serials.push_back(e.serial);
    ++dispatching_;
    for (uint64_t serial : serials) {
        auto it = std::find_if(keyListeners_.begin(), keyListeners_.end(),
                               [&](const KeyEntry& e) { return e.serial == serial; });
        if (it == keyListeners_.end()) continue;
        Node* node = it->owner.get();
        if (!node || !node->isRunning() || !((*it->listener).*handler)) continue;
        if (!accepting()) break;
        if (node->getScene() != engine_.director().getRunningScene()) continue;
        KeyHandler fn = (*it->listener).*handler;  // the handler may remove its own listener
        OriginScope scope(engine_, node);
        fn(key);
    }
    --dispatching_;
    if (dispatching_ == 0) purge();
}

// Call it only with dispatching_ at 0. It also drops listeners whose node was destroyed without
// removeListenersFor, since their NodeRef reads null by then.
void InputDispatcher::purge() {
    std::erase_if(touchListeners_, [](const TouchEntry& e) { return !e.owner; });
    std::erase_if(keyListeners_, [](const KeyEntry& e) { return !e.owner; });
}

// Entries that wait for purge are not counted.
size_t InputDispatcher::listenerCount() const {
    size_t n = 0;
    for (const auto& e : touchListeners_) n += e.owner ? 1 : 0;
    for (const auto& e : keyListeners_) n += e.owner ? 1 : 0;
    return n;
}

}  // namespace eng
