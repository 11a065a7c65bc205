#include "eng/DrawNode.h"

#include <cmath>

#include "eng/Renderer.h"

namespace eng {

void DrawNode::drawLine(Vec2 from, Vec2 to, Color4B color) { lines_.push_back({from, to, color, lineWidth_}); }

void DrawNode::draw(DrawContext& ctx) {
    if (lines_.empty()) return;
    std::vector<Vertex> v;
    v.reserve(lines_.size() * 6);
    for (const Line& l : lines_) {
        const Vec2 d = l.to - l.from;
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        if (len <= 0 || l.width <= 0) continue;
        // A line is a quad of its width around the segment, in node space, then to the world.
        const Vec2 n = Vec2{-d.y, d.x} * (l.width / 2 / len);
        const Vec2 q[4] = {ctx.world.apply(l.from + n), ctx.world.apply(l.from - n), ctx.world.apply(l.to - n),
                           ctx.world.apply(l.to + n)};
        for (int i : {0, 1, 2, 0, 2, 3}) v.push_back({q[i], l.color, {}});
    }
    if (!v.empty()) ctx.renderer.drawTriangles(nullptr, v, BlendMode::Alpha);
}

}  // namespace eng
