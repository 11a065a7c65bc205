#pragma once
// A full-screen node that keeps its position at its lower-left corner while it scales and
// rotates about its centre (the layer rule): a layer scaled 0.8 horizontally squeezes towards the
// screen's centre line.

#include "eng/Node.h"

namespace eng {

// Layers and scenes cover the whole design area, keep their position at the lower-left corner
// and turn and scale about their centre.
void makeFullScreen(Node& node);

class Layer : public Node {
public:
    Layer();
    static std::unique_ptr<Layer> create() { return createNode<Layer>(); }
    bool init() override;
    const char* typeName() const override { return "Layer"; }
};

}  // namespace eng
