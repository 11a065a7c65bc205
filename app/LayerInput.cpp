/*
 * Wires a layer's handlers to one touch listener and one key listener, both registered against the
 * layer. Touches pass through a shared wrapper that updates the point first.
 */
#include "app/LayerInput.h"

#include <utility>

#include "eng/Engine.h"

void listenForInput(eng::Node& layer, eng::Vec2& point, LayerInput handlers) {
    auto& events = eng::Engine::current().events();
    // The layer and point are captured by reference, so both must outlive the listener. An empty
    // handler still updates the point.
    const auto follow = [&layer, &point](std::function<void(eng::Vec2)> handler) {
        return [&layer, &point, handler = std::move(handler)](eng::Touch* t) {
            point = layer.convertToNodeSpace(t->getLocation());
            if (handler) handler(point);
        };
    };
    auto touches = eng::TouchListener::create();
    touches->onTouchBegan = [began = follow(std::move(handlers.touchBegan))](eng::Touch* t) {
        began(t);
        return true;
    };
    touches->onTouchMoved = follow(std::move(handlers.touchMoved));
    touches->onTouchEnded = follow(std::move(handlers.touchEnded));
    events.addListener(std::move(touches), &layer);
    events.setEnabled(true);

    auto keys = eng::KeyListener::create();
    if (handlers.keyPressed) keys->onKeyPressed = std::move(handlers.keyPressed);
    // Wrapped so that a release with no handler given does nothing.
    keys->onKeyReleased = [released = std::move(handlers.keyReleased)](eng::KeyCode k) {
        if (released) released(k);
    };
    events.addListener(std::move(keys), &layer);
}
