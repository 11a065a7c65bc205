#pragma once
// Touches, keys and their listeners.

#include <functional>
#include <memory>

#include "eng/Math.h"

namespace eng {

// Key codes. A phone's back key and a keyboard's escape key are one code.
enum class KeyCode {
    Unknown = 0,
    Back,
    Escape = Back,
    Space,
    Enter,
    Backspace,
    Tab,
    Left,
    Right,
    Up,
    Down,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    // One notch of a mouse wheel (or a touchpad's scroll), pressed and released at once:
    // back is up or left, forward down or right.
    WheelBack,
    WheelForward,
};

// A touch point in design space (origin lower left).
class Touch {
public:
    Touch(int id, Vec2 at) : id_(id), location_(at), previous_(at), start_(at) {}
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    void moveTo(Vec2 at) {
        previous_ = location_;
        location_ = at;
    }

private:
    int id_;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
};

// One-by-one touch listener: began returns whether the listener claims the touch; moved, ended
// and cancelled reach only the listeners that claimed it. A swallowing listener keeps a
// claimed touch from the listeners after it.
class TouchListener {
public:
    static std::unique_ptr<TouchListener> create() { return std::make_unique<TouchListener>(); }
    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

private:
    bool swallow_ = false;
    bool enabled_ = true;
};

class KeyListener {
public:
    static std::unique_ptr<KeyListener> create() { return std::make_unique<KeyListener>(); }
    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;
};

}  // namespace eng
