/*
 * Fits a landscape area into a window and converts points between window pixels, whose y grows
 * downwards, and design units, whose y grows upwards. With the same area and design size, the two
 * conversions undo each other.
 */
#include "eng/View.h"

#include <cmath>

namespace eng {

Rect landscapeArea(Size frame) {
    if (frame.width > frame.height || frame.width <= 0 || frame.height <= 0) return {0, 0, frame.width, frame.height};
    // A 900 by 1600 window gets a height of 506, centred from y 547.
    const float height = std::round(frame.width * 9 / 16);
    return {0, std::floor((frame.height - height) / 2), frame.width, height};
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    design_ = {width, height};
    policy_ = policy;
}

Vec2 View::windowToDesign(Vec2 px) const {
    const Size d = getDesignResolutionSize();
    const Rect& a = area_;
    if (a.size.width <= 0 || a.size.height <= 0) return px;
    return {(px.x - a.origin.x) * d.width / a.size.width,
            (a.origin.y + a.size.height - px.y) * d.height / a.size.height};
}

Vec2 View::designToWindow(Vec2 p) const {
    const Size d = getDesignResolutionSize();
    if (d.width <= 0 || d.height <= 0) return p;
    const Rect& a = area_;
    return {a.origin.x + p.x * a.size.width / d.width, a.origin.y + a.size.height - p.y * a.size.height / d.height};
}

}  // namespace eng
