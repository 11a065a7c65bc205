/*
 * Converts points between window pixels, with y measured down from the top, and design units, with
 * y measured up from the bottom; each axis scales on its own.
 */
#include "eng/View.h"

namespace eng {

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    design_ = {width, height};
    policy_ = policy;
}

Vec2 View::windowToDesign(Vec2 px) const {
    const Size d = getDesignResolutionSize();
    // Without a frame area the division has no meaning, so the point comes back unchanged.
    if (frame_.width <= 0 || frame_.height <= 0) return px;
    return {px.x * d.width / frame_.width, (frame_.height - px.y) * d.height / frame_.height};
}

Vec2 View::designToWindow(Vec2 p) const {
    const Size d = getDesignResolutionSize();
    if (d.width <= 0 || d.height <= 0) return p;
    return {p.x * frame_.width / d.width, frame_.height - p.y * frame_.height / d.height};
}

}  // namespace eng
