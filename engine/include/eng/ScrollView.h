#pragma once
// A scrolling window onto a larger container: view size, content size, clipping to the view,
// a content offset set at once or animated, dragging with inertia and a bounce at the ends,
// and a switch for its own touch handling. Children of the strip go into getContainer().

#include <memory>
#include <vector>

#include "eng/Node.h"

namespace eng {

class TouchListener;

class ScrollView : public Node {
public:
    enum class Direction { Horizontal, Vertical, Both };

    ScrollView();
    static std::unique_ptr<ScrollView> create(Size viewSize);
    const char* typeName() const override { return "ScrollView"; }
    bool init() override;

    Node* getContainer() const { return container_; }
    void setViewSize(Size size);
    Size getViewSize() const { return viewSize_; }
    // The size of what scrolls (the container), not of the view.
    void setContentSize(Size size) override;
    Size getContainerSize() const;
    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }

    void setContentOffset(Vec2 offset, bool animated = false);
    void setContentOffsetInDuration(Vec2 offset, double seconds);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    void setBounceable(bool b) { bounceable_ = b; }
    bool isDragging() const { return dragging_; }
    // Still gliding after a fling or settling back after a bounce.
    bool isMoving() const;

    void update(double dt) override;

protected:
    void visitChildren(Renderer& renderer, const Affine& world, bool negative) override;

private:
    bool onTouchBegan(Vec2 at);
    void onTouchMoved(Vec2 at, Vec2 previous);
    void onTouchEnded();

    Node* container_ = nullptr;
    Size viewSize_;
    Direction direction_ = Direction::Both;
    bool touchEnabled_ = true;
    bool bounceable_ = true;
    bool touching_ = false;
    bool dragging_ = false;
    Vec2 touchStart_;
    // Where the container stood at the moments of the current drag, newest last: the speed a
    // fling leaves with is measured over the last of them only.
    struct Moment {
        double time;
        Vec2 offset;
    };
    std::vector<Moment> moments_;
    Vec2 velocity_;
    bool settling_ = false;
};

}  // namespace eng
