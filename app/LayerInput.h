#pragma once
// A layer's touch and key handlers, wired in one call, the way every screen and activity of the
// game hears its input: each touch point is converted to the layer's own coordinates and kept
// in `point` before the handler runs (the layers remember their last touch), every touch is
// claimed and none swallowed, and input is switched on, as each scene does when it opens.

#include <functional>

#include "eng/Events.h"
#include "eng/Math.h"
#include "eng/Node.h"

struct LayerInput {
    std::function<void(eng::Vec2)> touchBegan = nullptr;
    std::function<void(eng::Vec2)> touchMoved = nullptr;
    std::function<void(eng::Vec2)> touchEnded = nullptr;
    std::function<void(eng::KeyCode)> keyPressed = nullptr;
    std::function<void(eng::KeyCode)> keyReleased = nullptr;  // none: keys mean nothing here
};

// The listeners belong to `layer` and die with it; `point` must live as long (a member of it).
void listenForInput(eng::Node& layer, eng::Vec2& point, LayerInput handlers);
