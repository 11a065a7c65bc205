#pragma once
// Lines of a width and colour, kept until cleared.

#include <vector>

#include "eng/Node.h"

namespace eng {

class DrawNode : public Node {
public:
    static std::unique_ptr<DrawNode> create(float lineWidth = 1) {
        auto n = createNode<DrawNode>();
        n->setLineWidth(lineWidth);
        return n;
    }
    const char* typeName() const override { return "DrawNode"; }

    void setLineWidth(float w) { lineWidth_ = w > 0 ? w : 0; }
    float getLineWidth() const { return lineWidth_; }
    // A line in this node's space, with the line width in effect now.
    void drawLine(Vec2 from, Vec2 to, Color4B color);
    void clear() { lines_.clear(); }

    struct Line {
        Vec2 from;
        Vec2 to;
        Color4B color;
        float width;
    };
    const std::vector<Line>& getLines() const { return lines_; }

    void draw(DrawContext& ctx) override;

private:
    float lineWidth_ = 1;
    std::vector<Line> lines_;
};

}  // namespace eng
