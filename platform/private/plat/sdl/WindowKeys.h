#pragma once
// The window's own keys, which the game never hears: F11 and Alt+Enter switch full screen, and
// in a kiosk the parent's gesture, Escape or Ctrl+Alt+Q held for three seconds, leaves the
// game while a count on the screen shows the seconds left. Key events go through key() before
// the game hears them; tick() runs once a frame.

#include <SDL.h>

#include "eng/Engine.h"
#include "eng/Node.h"

namespace plat {

// F11, or Alt with Enter, pressed (not a key's repeat).
bool isFullScreenKey(const SDL_KeyboardEvent& key);

// Full screen on and off. The window manager is asked, as SDL asks it, and the window is also
// laid over its display itself: a kiosk often runs with no window manager at all, and then
// the request alone leaves the window as it was. Off, the window is put back where it was.
class FullScreen {
public:
    void set(SDL_Window* window, bool on);
    static bool isOn(SDL_Window* window) { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; }

private:
    SDL_Rect windowed_{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720};
};

class ParentGesture {
public:
    static constexpr double kHold = 3;  // seconds

    // A key pressed or released at `now` (seconds).
    void key(const SDL_KeyboardEvent& key, double now);
    // The gesture is under way: its start, or a negative number.
    bool underWay() const { return since_ >= 0; }
    // Seconds still to hold; 0 when it is held long enough or none is under way.
    double remaining(double now) const;
    bool done(double now) const { return underWay() && now - since_ >= kHold; }
    // The gesture stops counting (the window lost the keyboard: its keys' releases go elsewhere).
    void cancel() { since_ = -1; }

private:
    double since_ = -1;
    bool escape_ = false;  // which of the two is being held
};

// A kiosk: the window full screen with the keyboard kept, closing refused, the gesture counted
// on the screen.
class Kiosk {
public:
    explicit Kiosk(eng::Engine& engine) : engine_(engine) {}
    ~Kiosk();
    Kiosk(const Kiosk&) = delete;
    Kiosk& operator=(const Kiosk&) = delete;

    // Hints that must be set before the video subsystem starts.
    static void prepare();
    // Keeps the keyboard (where the system allows) and the mouse in the window.
    void grab(SDL_Window* window);

    void key(const SDL_KeyboardEvent& key, double now) { gesture_.key(key, now); }
    void focusLost() { gesture_.cancel(); }
    // Shows the count while the gesture is held; true once it has been held long enough.
    bool tick(double now);

private:
    void showCount(int seconds);

    eng::Engine& engine_;
    ParentGesture gesture_;
    eng::NodeRef count_;  // the label in the running scene, while the gesture is held
    int shown_ = 0;
};

}  // namespace plat
