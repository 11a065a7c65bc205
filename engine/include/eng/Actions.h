#pragma once
// Actions: timed changes of a node (move, scale, fade, tint, rotate, jump), their composition
// (sequence, spawn, repeat) and easing. Build them with the factories in eng::act and hand them
// to Node::runAction.
//
// Timing laws:
//  - an interval action runs from its start state to its end over its duration; "to" actions
//    read the start state when they start, "by" actions add their change incrementally, so
//    several of them on one node compose;
//  - a sequence starts each step when the one before ends, carrying left-over time, so it ends
//    exactly at the sum of its durations; instant steps run in the frame in which they are
//    reached; a spawn runs its steps together and ends with the longest;
//  - repeats restart their body at its end, carrying left-over time; a body with no duration
//    runs at most once per frame.

#include <functional>
#include <memory>
#include <vector>

#include "eng/Math.h"

namespace eng {

class Node;

class Action {
public:
    virtual ~Action() = default;
    // Binds the action to its target and reads the start state.
    virtual void start(Node* target) { target_ = target; }
    // Advances by dt seconds.
    virtual void step(double dt) = 0;
    virtual bool isDone() const = 0;

    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

    // Stopping: a composite whose step is under way (a callback stopped it) runs none of its
    // remaining steps. A composite's parts share the stop of the action that holds them.
    void cancel() { *stopped_ = true; }
    bool isStopped() const { return *stopped_; }

protected:
    void startChild(Action& child) {
        child.stopped_ = stopped_;
        child.start(target_);
    }

    Node* target_ = nullptr;
    int tag_ = -1;

private:
    std::shared_ptr<bool> stopped_ = std::make_shared<bool>(false);
};

// An action with a known duration (zero for instant ones). Composites drive their steps through
// update(t), t the fraction of the duration (0 start, 1 end; easing may overshoot both).
class FiniteAction : public Action {
public:
    explicit FiniteAction(double duration) : duration_(duration > 0 ? duration : 0) {}
    double getDuration() const { return duration_; }
    double getElapsed() const { return elapsed_; }

    void start(Node* target) override;
    void step(double dt) override;
    bool isDone() const override;
    virtual void update(double t) = 0;

protected:
    double duration_;
    double elapsed_ = 0;
    bool stepped_ = false;
};

using ActionPtr = std::unique_ptr<Action>;
using FiniteActionPtr = std::unique_ptr<FiniteAction>;

// Time comparisons inside the engine tolerate the rounding of summed 1/60 s frames.
inline constexpr double kTimeEpsilon = 1e-6;

namespace act {

FiniteActionPtr delay(double seconds);
FiniteActionPtr call(std::function<void()> fn);
FiniteActionPtr show();
FiniteActionPtr hide();

FiniteActionPtr moveTo(double seconds, Vec2 position);
FiniteActionPtr moveBy(double seconds, Vec2 delta);
FiniteActionPtr scaleTo(double seconds, float scale);
FiniteActionPtr scaleTo(double seconds, float scaleX, float scaleY);
FiniteActionPtr fadeTo(double seconds, uint8_t opacity);
FiniteActionPtr tintTo(double seconds, Color3B color);
FiniteActionPtr tintTo(double seconds, uint8_t r, uint8_t g, uint8_t b);
FiniteActionPtr rotateBy(double seconds, float degrees);
FiniteActionPtr jumpBy(double seconds, Vec2 delta, float height, int jumps);

FiniteActionPtr sequence(std::vector<FiniteActionPtr> steps);
FiniteActionPtr spawn(std::vector<FiniteActionPtr> steps);
FiniteActionPtr repeat(FiniteActionPtr body, int times);
ActionPtr repeatForever(FiniteActionPtr body);

// t^rate.
FiniteActionPtr easeIn(FiniteActionPtr inner, double rate);
// t^2 ((s + 1) t - s), s = 1.70158: pulls back first, then goes.
FiniteActionPtr easeBackIn(FiniteActionPtr inner);
// u^2 ((s + 1) u + s) + 1, u = t - 1: overshoots the end, then settles.
FiniteActionPtr easeBackOut(FiniteActionPtr inner);

namespace detail {
inline void collect(std::vector<FiniteActionPtr>&) {}
template <class First, class... Rest>
void collect(std::vector<FiniteActionPtr>& out, First&& first, Rest&&... rest) {
    out.push_back(std::forward<First>(first));
    collect(out, std::forward<Rest>(rest)...);
}
}  // namespace detail

template <class... Steps>
FiniteActionPtr sequence(FiniteActionPtr first, Steps&&... rest) {
    std::vector<FiniteActionPtr> steps;
    detail::collect(steps, std::move(first), std::forward<Steps>(rest)...);
    return sequence(std::move(steps));
}

template <class... Steps>
FiniteActionPtr spawn(FiniteActionPtr first, Steps&&... rest) {
    std::vector<FiniteActionPtr> steps;
    detail::collect(steps, std::move(first), std::forward<Steps>(rest)...);
    return spawn(std::move(steps));
}

}  // namespace act
}  // namespace eng
