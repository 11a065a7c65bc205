/*
 * Sizes a node to the director's window size with a centred anchor; a Layer gets this from init().
 */
#include "eng/Layer.h"

#include "eng/Engine.h"

namespace eng {

void makeFullScreen(Node& node) {
    node.setAnchorPoint({0.5f, 0.5f});
    node.setIgnoreAnchorPointForPosition(true);
    if (Engine::hasCurrent()) node.setContentSize(Engine::current().director().getWinSize());
}

Layer::Layer() = default;
bool Layer::init() {
    makeFullScreen(*this);
    return true;
}

}  // namespace eng
