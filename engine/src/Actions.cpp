/*
 * Builds the actions that move, fade, time and combine changes to a node, handed out by the act
 * functions at the end. step() turns frame time into a progress t and passes it to update(), where
 * the class does its work. Sequence, Spawn, Repeat and Ease drive their children through update()
 * with a t worked out from their own, so a child's elapsed time plays no part there. RepeatForever
 * has no end and steps its body with real time instead.
 */
#include "eng/Actions.h"

#include <cmath>

#include "eng/Node.h"

namespace eng {

void FiniteAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
    stepped_ = false;
}

// A negative dt counts as zero. The last update gets exactly 1, so the node lands on its end
// value: with duration 1 and elapsed 0.9, a dt of 0.3 gives 1, not 1.2. Testing the duration first
// keeps zero out of the division.
void FiniteAction::step(double dt) {
    stepped_ = true;
    elapsed_ += dt > 0 ? dt : 0;
    if (duration_ <= 0 || elapsed_ >= duration_ - kTimeEpsilon) {
        update(1.0);
    } else {
        update(elapsed_ / duration_);
    }
}

// An action without duration would count as done before it ran; stepped_ holds it back until its
// first step.
bool FiniteAction::isDone() const {
    return stepped_ && (duration_ <= 0 || elapsed_ >= duration_ - kTimeEpsilon);
}

namespace {

constexpr double kBackOvershoot = 1.70158;

double lerp(double a, double b, double t) { return a + (b - a) * t; }

// Clamps because the back easings push t outside 0 to 1. A fade from 0 to 255 at t = 1.088 asks
// for about 277 and gets 255; unclamped, the cast would wrap to 21.
uint8_t toChannel(double v) {
    if (v <= 0) return 0;
    if (v >= 255) return 255;
    return static_cast<uint8_t>(std::lround(v));
}

// --- instants -------------------------------------------------------------------------------

class Instant : public FiniteAction {
public:
    Instant() : FiniteAction(0) {}
    void start(Node* target) override {
        FiniteAction::start(target);
        fired_ = false;
    }
    // Does nothing until t reaches 1, then fires once per start. fired_ is set before the call, so
    // an update made from inside fire() cannot fire it again.
    void update(double t) override {
        if (fired_ || t < 1.0) return;
        fired_ = true;
        fire();
    }

protected:
    virtual void fire() = 0;

private:
    bool fired_ = false;
};

class CallFunc final : public Instant {
public:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}

protected:
    void fire() override {
        if (fn_) fn_();
    }

private:
    std::function<void()> fn_;
};

class Visibility final : public Instant {
public:
    explicit Visibility(bool visible) : visible_(visible) {}

protected:
    void fire() override { target_->setVisible(visible_); }

private:
    bool visible_;
};

// --- interval actions -----------------------------------------------------------------------

class Delay final : public FiniteAction {
public:
    using FiniteAction::FiniteAction;
    void update(double) override {}
};

class MoveTo final : public FiniteAction {
public:
    MoveTo(double d, Vec2 to) : FiniteAction(d), to_(to) {}
    // The starting point is read here, not at construction, so a move placed late in a sequence
    // leaves from where the earlier steps put the node.
    void start(Node* target) override {
        FiniteAction::start(target);
        from_ = target->getPosition();
    }
    void update(double t) override {
        target_->setPosition(static_cast<float>(lerp(from_.x, to_.x, t)),
                             static_cast<float>(lerp(from_.y, to_.y, t)));
    }

private:
    Vec2 to_;
    Vec2 from_;
};

// "By" actions apply the change since their previous update, so they add up with each other
// and with whatever else moves the node. A move-by is a jump-by with no height.
class JumpBy final : public FiniteAction {
public:
    JumpBy(double d, Vec2 delta, float height, int jumps)
        : FiniteAction(d), delta_(delta), height_(height), jumps_(jumps > 0 ? jumps : 1) {}
    void start(Node* target) override {
        FiniteAction::start(target);
        applied_ = {};
    }
    void update(double t) override {
        // f is how far the current jump has come; 4f(1 - f) peaks at 1 halfway. With 2 jumps and
        // height 40, t = 0.25 gives f = 0.5 and a lift of 40. A negative t from a back easing
        // makes fmod negative, so f is shifted back into range.
        double f = std::fmod(t * jumps_, 1.0);
        if (f < 0) f += 1.0;
        double lift = t >= 1.0 ? 0.0 : 4.0 * height_ * f * (1.0 - f);
        Vec2 now{static_cast<float>(delta_.x * t), static_cast<float>(delta_.y * t + lift)};
        target_->setPosition(target_->getPosition() + (now - applied_));
        applied_ = now;
    }

private:
    Vec2 delta_;
    float height_;
    int jumps_;
    Vec2 applied_;
};

class RotateBy final : public FiniteAction {
public:
    RotateBy(double d, float degrees) : FiniteAction(d), degrees_(degrees) {}
    void start(Node* target) override {
        FiniteAction::start(target);
        applied_ = 0;
    }
    void update(double t) override {
        double now = degrees_ * t;
        target_->setRotation(static_cast<float>(target_->getRotation() + (now - applied_)));
        applied_ = now;
    }

private:
    float degrees_;
    double applied_ = 0;
};

class ScaleTo final : public FiniteAction {
public:
    ScaleTo(double d, float sx, float sy) : FiniteAction(d), toX_(sx), toY_(sy) {}
    void start(Node* target) override {
        FiniteAction::start(target);
        fromX_ = target->getScaleX();
        fromY_ = target->getScaleY();
    }
    void update(double t) override {
        target_->setScale(static_cast<float>(lerp(fromX_, toX_, t)),
                          static_cast<float>(lerp(fromY_, toY_, t)));
    }

private:
    float toX_, toY_;
    float fromX_ = 1, fromY_ = 1;
};

class FadeTo final : public FiniteAction {
public:
    FadeTo(double d, uint8_t to) : FiniteAction(d), to_(to) {}
    void start(Node* target) override {
        FiniteAction::start(target);
        from_ = target->getOpacity();
    }
    // Computed from from_ each time, not from the node's present opacity, so rounding to whole
    // channel values does not pile up.
    void update(double t) override { target_->setOpacity(toChannel(lerp(from_, to_, t))); }

private:
    uint8_t to_;
    uint8_t from_ = 255;
};

class TintTo final : public FiniteAction {
public:
    TintTo(double d, Color3B to) : FiniteAction(d), to_(to) {}
    void start(Node* target) override {
        FiniteAction::start(target);
        from_ = target->getColor();
    }
    void update(double t) override {
        target_->setColor({toChannel(lerp(from_.r, to_.r, t)), toChannel(lerp(from_.g, to_.g, t)),
                           toChannel(lerp(from_.b, to_.b, t))});
    }

private:
    Color3B to_;
    Color3B from_;
};

// --- composites -----------------------------------------------------------------------------

class Sequence final : public FiniteAction {
public:
    // total() reads the steps in the base initialiser, which runs before they are moved into
    // steps_. It follows each pointer, so a step must not be null.
    explicit Sequence(std::vector<FiniteActionPtr> steps)
        : FiniteAction(total(steps)), steps_(std::move(steps)) {}

    void start(Node* target) override {
        FiniteAction::start(target);
        started_ = 0;
        finished_ = 0;
    }

    void update(double t) override {
        // Where the sequence stands, in seconds from its start. Every step before that point
        // is finished in order (instants fire), the step that contains it is advanced.
        double at = t >= 1.0 ? duration_ : t * duration_;
        // begin is the start time of step i. Take a 1 s delay, a call and a 2 s move: at t = 0.5
        // the sequence stands at 1.5 s, so the delay ends, the call fires, and the move is updated
        // with (1.5 - 1) / 2 = 0.25.
        double begin = 0;
        for (size_t i = 0; i < steps_.size(); ++i) {
            FiniteAction& s = *steps_[i];
            double d = s.getDuration();
            // Finished steps are passed over but still counted in begin. If an easing curve makes
            // t fall back, they stay finished.
            if (i >= finished_) {
                bool reached = t >= 1.0 || at >= begin - kTimeEpsilon;
                if (!reached) return;
                // Started only when reached, so that it reads the node's state as the steps before
                // it left it.
                if (i >= started_) {
                    startChild(s);
                    started_ = i + 1;
                }
                bool ends = t >= 1.0 || d <= 0 || at >= begin + d - kTimeEpsilon;
                if (!ends) {
                    s.update((at - begin) / d);
                    return;
                }
                s.update(1.0);
                finished_ = i + 1;
                // A step's callback may have stopped this very action: the rest never runs.
                if (isStopped()) return;
            }
            begin += d;
        }
    }

private:
    static double total(const std::vector<FiniteActionPtr>& steps) {
        double sum = 0;
        for (const auto& s : steps) sum += s->getDuration();
        return sum;
    }

    std::vector<FiniteActionPtr> steps_;
    size_t started_ = 0;
    size_t finished_ = 0;
};

class Spawn final : public FiniteAction {
public:
    // finished_ takes its size from steps_, not from the moved-from parameter; this relies on
    // steps_ being declared first.
    explicit Spawn(std::vector<FiniteActionPtr> steps)
        : FiniteAction(longest(steps)), steps_(std::move(steps)), finished_(steps_.size(), false) {}

    void start(Node* target) override {
        FiniteAction::start(target);
        for (size_t i = 0; i < steps_.size(); ++i) {
            startChild(*steps_[i]);
            finished_[i] = false;
        }
    }

    // A child ends on its own time: with 1 s and 2 s children, t = 0.5 stands at 1 s, so the first
    // gets 1 and the second 0.5. The finished mark keeps the first from writing its end value
    // again over later changes.
    void update(double t) override {
        double at = t >= 1.0 ? duration_ : t * duration_;
        for (size_t i = 0; i < steps_.size(); ++i) {
            if (finished_[i]) continue;
            FiniteAction& s = *steps_[i];
            double d = s.getDuration();
            if (t >= 1.0 || d <= 0 || at >= d - kTimeEpsilon) {
                s.update(1.0);
                finished_[i] = true;
            } else {
                s.update(at / d);
            }
        }
    }

private:
    static double longest(const std::vector<FiniteActionPtr>& steps) {
        double m = 0;
        for (const auto& s : steps) m = std::max(m, s->getDuration());
        return m;
    }

    std::vector<FiniteActionPtr> steps_;
    std::vector<bool> finished_;
};

class Repeat final : public FiniteAction {
public:
    // The duration is read before the body is moved, as the base is initialised first. A negative
    // count becomes 0, and the repeat then ends after its first step without running the body.
    Repeat(FiniteActionPtr body, int times)
        : FiniteAction(body->getDuration() * (times > 0 ? times : 0)),
          body_(std::move(body)),
          times_(times > 0 ? times : 0) {}

    void start(Node* target) override {
        FiniteAction::start(target);
        done_ = 0;
        if (times_ > 0) startChild(*body_);
    }

    // A body without duration runs once per frame instead of all at once.
    void step(double dt) override {
        if (body_->getDuration() > 0 || times_ == 0) {
            FiniteAction::step(dt);
            return;
        }
        stepped_ = true;
        if (done_ < times_) runInstantBodyOnce();
    }

    // Without a body duration the total is 0 and the base test would end the repeat after one
    // step, so the rounds are counted instead.
    bool isDone() const override {
        if (body_->getDuration() > 0) return FiniteAction::isDone();
        return stepped_ && done_ >= times_;
    }

    void update(double t) override {
        if (times_ == 0) return;
        double d = body_->getDuration();
        if (d <= 0) {
            if (t >= 1.0 && done_ < times_) runInstantBodyOnce();
            return;
        }
        // With a 0.5 s body run 3 times, t = 0.8 stands at 1.2 s: two rounds finish and the third
        // is updated with (1.2 - 1.0) / 0.5 = 0.4. A negative t holds at 0.
        double at = t >= 1.0 ? duration_ : std::max(0.0, t * duration_);
        // Finish every round that lies wholly before `at`, restarting the body for the next.
        while (done_ < times_ && at >= (done_ + 1) * d - kTimeEpsilon) {
            body_->update(1.0);
            if (isStopped()) return;
            ++done_;
            if (done_ < times_) startChild(*body_);
        }
        if (done_ < times_) body_->update((at - done_ * d) / d);
    }

private:
    void runInstantBodyOnce() {
        body_->update(1.0);
        ++done_;
        if (done_ < times_) startChild(*body_);
    }

    FiniteActionPtr body_;
    int times_;
    int done_ = 0;
};

class RepeatForever final : public Action {
public:
    explicit RepeatForever(FiniteActionPtr body) : body_(std::move(body)) {}

    void start(Node* target) override {
        Action::start(target);
        startChild(*body_);
    }

    void step(double dt) override {
        body_->step(dt);
        // A callback may have stopped the action during the step, and then the body must not start
        // again.
        if (isStopped() || !body_->isDone()) return;
        if (body_->getDuration() <= 0) {
            // Runs again next frame, never twice in one.
            startChild(*body_);
            return;
        }
        // Carry what is left of this frame into the next round; a long frame may finish
        // several rounds of a short body.
        for (int rounds = 0; body_->isDone() && rounds < 1000; ++rounds) {
            // With a 0.5 s body and a 1.2 s frame, 0.7 s is carried over, that round ends too, and
            // the third gets 0.2 s. The cap on rounds bounds one frame's work; what is left stays
            // in the body's elapsed time for the next step.
            double over = std::max(0.0, body_->getElapsed() - body_->getDuration());
            startChild(*body_);
            body_->step(over);
        }
    }

    bool isDone() const override { return false; }

private:
    FiniteActionPtr body_;
};

// --- easing ---------------------------------------------------------------------------------

class Ease final : public FiniteAction {
public:
    Ease(FiniteActionPtr inner, std::function<double(double)> curve)
        : FiniteAction(inner->getDuration()), inner_(std::move(inner)), curve_(std::move(curve)) {}
    void start(Node* target) override {
        FiniteAction::start(target);
        startChild(*inner_);
    }
    // At the end the curve is skipped, so the inner action gets exactly 1 however the curve
    // rounds.
    void update(double t) override { inner_->update(t >= 1.0 ? 1.0 : curve_(t)); }

private:
    FiniteActionPtr inner_;
    std::function<double(double)> curve_;
};

}  // namespace

namespace act {

FiniteActionPtr delay(double seconds) { return std::make_unique<Delay>(seconds); }
FiniteActionPtr call(std::function<void()> fn) { return std::make_unique<CallFunc>(std::move(fn)); }
FiniteActionPtr show() { return std::make_unique<Visibility>(true); }
FiniteActionPtr hide() { return std::make_unique<Visibility>(false); }

FiniteActionPtr moveTo(double s, Vec2 p) { return std::make_unique<MoveTo>(s, p); }
FiniteActionPtr moveBy(double s, Vec2 d) { return std::make_unique<JumpBy>(s, d, 0.0f, 1); }
FiniteActionPtr scaleTo(double s, float scale) { return std::make_unique<ScaleTo>(s, scale, scale); }
FiniteActionPtr scaleTo(double s, float sx, float sy) { return std::make_unique<ScaleTo>(s, sx, sy); }
FiniteActionPtr fadeTo(double s, uint8_t o) { return std::make_unique<FadeTo>(s, o); }
FiniteActionPtr tintTo(double s, Color3B c) { return std::make_unique<TintTo>(s, c); }
FiniteActionPtr tintTo(double s, uint8_t r, uint8_t g, uint8_t b) {
    return std::make_unique<TintTo>(s, Color3B{r, g, b});
}
FiniteActionPtr rotateBy(double s, float deg) { return std::make_unique<RotateBy>(s, deg); }
FiniteActionPtr jumpBy(double s, Vec2 d, float h, int jumps) {
    return std::make_unique<JumpBy>(s, d, h, jumps);
}

FiniteActionPtr sequence(std::vector<FiniteActionPtr> steps) {
    return std::make_unique<Sequence>(std::move(steps));
}
FiniteActionPtr spawn(std::vector<FiniteActionPtr> steps) {
    return std::make_unique<Spawn>(std::move(steps));
}
FiniteActionPtr repeat(FiniteActionPtr body, int times) {
    return std::make_unique<Repeat>(std::move(body), times);
}
// Returns a plain ActionPtr: with no duration and no end, it does not fit as a step of a sequence
// or another repeat.
ActionPtr repeatForever(FiniteActionPtr body) {
    return std::make_unique<RepeatForever>(std::move(body));
}

// A rate above 1 starts slowly: at rate 2, t = 0.5 gives 0.25. The guard covers a negative t from
// an outer back easing, for which pow with a fractional rate would give NaN.
FiniteActionPtr easeIn(FiniteActionPtr inner, double rate) {
    return std::make_unique<Ease>(std::move(inner), [rate](double t) {
        return t <= 0 ? 0.0 : std::pow(t, rate);
    });
}
// Backs away before it goes: at t = 0.5 the result is about -0.088, so a move first slips behind
// its start.
FiniteActionPtr easeBackIn(FiniteActionPtr inner) {
    return std::make_unique<Ease>(std::move(inner), [](double t) {
        return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
    });
}
// The mirror of easeBackIn: at t = 0.5 the result is about 1.088, and it then settles back to 1. A
// sequence or repeat inside takes a t of 1 or more as its end and so finishes early.
FiniteActionPtr easeBackOut(FiniteActionPtr inner) {
    return std::make_unique<Ease>(std::move(inner), [](double t) {
        double u = t - 1;
        return u * u * ((kBackOvershoot + 1) * u + kBackOvershoot) + 1;
    });
}

}  // namespace act
}  // namespace eng
