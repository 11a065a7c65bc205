#include "eng/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "eng/Actions.h"
#include "eng/Engine.h"
#include "eng/Renderer.h"

namespace eng {

namespace {
constexpr int kOffsetActionTag = 0x5C011;
// How fast a fling slows down (fraction of speed kept per second) and how quickly an
// overshoot settles back (fraction of the distance left per second).
constexpr double kGlideKeep = 0.04;
constexpr double kSettleKeep = 0.0005;
constexpr float kStopSpeed = 8.f;
// A fling's speed is the movement of its last tenth of a second before the finger lifts: a
// finger that rested before lifting has no speed left, as on every phone.
constexpr double kFlingWindow = 0.1;

// A position that is not finite would stick for good (every later move adds to it), so a move
// that would make one is dropped, and the glide with it.
bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

ScrollView::ScrollView() = default;

std::unique_ptr<ScrollView> ScrollView::create(Size viewSize) {
    auto sv = createNode<ScrollView>();
    if (sv) sv->setViewSize(viewSize);
    return sv;
}

bool ScrollView::init() {
    container_ = addChild(Node::create());
    auto listener = TouchListener::create();
    listener->onTouchBegan = [this](Touch* t) { return onTouchBegan(t->getLocation()); };
    listener->onTouchMoved = [this](Touch* t) { onTouchMoved(t->getLocation(), t->getPreviousLocation()); };
    listener->onTouchEnded = [this](Touch*) { onTouchEnded(); };
    listener->onTouchCancelled = [this](Touch*) { onTouchEnded(); };
    Engine::current().events().addListener(std::move(listener), this);
    scheduleUpdate();
    return true;
}

void ScrollView::setViewSize(Size size) {
    viewSize_ = size;
    Node::setContentSize(size);
}

void ScrollView::setContentSize(Size size) { container_->setContentSize(size); }
Size ScrollView::getContainerSize() const { return container_->getContentSize(); }

Vec2 ScrollView::minContainerOffset() const {
    const Size c = getContainerSize();
    return {std::min(0.f, viewSize_.width - c.width * container_->getScaleX()),
            std::min(0.f, viewSize_.height - c.height * container_->getScaleY())};
}
Vec2 ScrollView::maxContainerOffset() const { return {0, 0}; }

Vec2 ScrollView::getContentOffset() const { return container_->getPosition(); }

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, 0.15);
        return;
    }
    container_->stopActionByTag(kOffsetActionTag);
    velocity_ = {};
    settling_ = false;
    container_->setPosition(offset);
}

void ScrollView::setContentOffsetInDuration(Vec2 offset, double seconds) {
    container_->stopActionByTag(kOffsetActionTag);
    velocity_ = {};
    settling_ = false;
    auto move = act::moveTo(seconds, offset);
    move->setTag(kOffsetActionTag);
    container_->runAction(std::move(move));
}

bool ScrollView::isMoving() const {
    return settling_ || velocity_.x != 0 || velocity_.y != 0 || container_->getNumberOfRunningActions() > 0;
}

bool ScrollView::onTouchBegan(Vec2 at) {
    if (!touchEnabled_ || !isVisible()) return false;
    const Vec2 local = convertToNodeSpace(at);
    if (local.x < 0 || local.y < 0 || local.x > viewSize_.width || local.y > viewSize_.height) return false;
    touching_ = true;
    dragging_ = false;
    touchStart_ = at;
    velocity_ = {};
    settling_ = false;
    container_->stopActionByTag(kOffsetActionTag);
    moments_.assign(1, {Engine::current().gameTime(), container_->getPosition()});
    return true;
}

void ScrollView::onTouchMoved(Vec2 at, Vec2 previous) {
    if (!touching_ || !touchEnabled_) return;
    // Movement in this node's own units, so a squeezed strip follows the finger.
    Vec2 d = convertToNodeSpace(at) - convertToNodeSpace(previous);
    if (direction_ == Direction::Horizontal) d.y = 0;
    if (direction_ == Direction::Vertical) d.x = 0;
    dragging_ = true;
    const Vec2 lo = minContainerOffset();
    const Vec2 hi = maxContainerOffset();
    Vec2 p = container_->getPosition();
    // Past either end the strip follows at half speed (or not at all without bounce).
    auto axis = [&](float pos, float delta, float mn, float mx) {
        const float to = pos + delta;
        if (!bounceable_) return std::clamp(to, mn, mx);
        // The part of the move beyond an end counts half.
        const float inside = std::clamp(to, std::min(mn, pos), std::max(mx, pos));
        return inside + (to - inside) / 2;
    };
    p.x = axis(p.x, d.x, lo.x, hi.x);
    p.y = axis(p.y, d.y, lo.y, hi.y);
    // However far the finger went, the strip overshoots an end by at most its own size, so it
    // is always a moment's settle away from showing its cards again.
    p.x = std::clamp(p.x, lo.x - viewSize_.width, hi.x + viewSize_.width);
    p.y = std::clamp(p.y, lo.y - viewSize_.height, hi.y + viewSize_.height);
    if (!finite(p)) return;
    container_->setPosition(p);
    const double now = Engine::current().gameTime();
    moments_.push_back({now, p});
    // Keep the newest moment from before the window too: it is where the window's movement starts.
    while (moments_.size() > 2 && moments_[1].time < now - kFlingWindow) moments_.erase(moments_.begin());
}

void ScrollView::onTouchEnded() {
    if (!touching_) return;
    touching_ = false;
    velocity_ = {};
    if (dragging_ && !moments_.empty()) {
        // From where the strip stood as the window opened to where it is as the finger lifts.
        const double now = Engine::current().gameTime();
        const auto from = std::find_if(moments_.rbegin(), moments_.rend(),
                                       [&](const Moment& m) { return m.time <= now - kFlingWindow; });
        const Moment& start = from != moments_.rend() ? *from : moments_.front();
        const double span = now - start.time;
        if (span > 1e-6) velocity_ = (container_->getPosition() - start.offset) * static_cast<float>(1.0 / span);
        if (!finite(velocity_)) velocity_ = {};
    }
    moments_.clear();
    dragging_ = false;
    settling_ = true;
}

void ScrollView::update(double dt) {
    if (touching_ || container_->getNumberOfRunningActions() > 0 || !settling_) return;
    const Vec2 lo = minContainerOffset();
    const Vec2 hi = maxContainerOffset();
    Vec2 p = container_->getPosition();
    p += velocity_ * static_cast<float>(dt);
    velocity_ = velocity_ * static_cast<float>(std::pow(kGlideKeep, dt));
    const Vec2 target{std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)};
    if (!bounceable_) p = target;
    if (target.x != p.x || target.y != p.y) {
        // Out past an end: stop the glide and ease back to the edge.
        velocity_ = {};
        const auto keep = static_cast<float>(std::pow(kSettleKeep, dt));
        p = target + (p - target) * keep;
        if (std::fabs(p.x - target.x) < 0.5f && std::fabs(p.y - target.y) < 0.5f) p = target;
    }
    if (!finite(p) || !finite(velocity_)) {
        const Vec2 was = container_->getPosition();
        velocity_ = {};
        p = {std::clamp(was.x, lo.x, hi.x), std::clamp(was.y, lo.y, hi.y)};
    }
    container_->setPosition(p);
    if (std::hypot(velocity_.x, velocity_.y) < kStopSpeed) velocity_ = {};
    if (velocity_.x == 0 && velocity_.y == 0 && p == target) settling_ = false;
}

void ScrollView::visitChildren(Renderer& renderer, const Affine& world, bool negative) {
    renderer.pushClip(world.applyToRect({0, 0, viewSize_.width, viewSize_.height}));
    Node::visitChildren(renderer, world, negative);
    renderer.popClip();
}

}  // namespace eng
