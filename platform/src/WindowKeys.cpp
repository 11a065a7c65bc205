#include "plat/sdl/WindowKeys.h"

#include <cmath>
#include <string>

#include "eng/Director.h"
#include "eng/Label.h"
#include "eng/Scene.h"
#include "eng/View.h"

namespace plat {

namespace {

bool isCtrlAltQ(const SDL_KeyboardEvent& key) {
    const Uint16 mod = key.keysym.mod;
    return key.keysym.sym == SDLK_q && (mod & KMOD_CTRL) && (mod & KMOD_ALT);
}

bool isModifier(SDL_Keycode k) {
    return k == SDLK_LCTRL || k == SDLK_RCTRL || k == SDLK_LALT || k == SDLK_RALT;
}

}  // namespace

bool isFullScreenKey(const SDL_KeyboardEvent& key) {
    if (key.type != SDL_KEYDOWN || key.repeat) return false;
    const SDL_Keycode k = key.keysym.sym;
    return k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT));
}

void FullScreen::set(SDL_Window* window, bool on) {
    if (!window || on == isOn(window)) return;
    if (on) {
        SDL_GetWindowPosition(window, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window, &windowed_.w, &windowed_.h);
        SDL_Rect display{};
        const int index = SDL_GetWindowDisplayIndex(window);
        if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &display) == 0) {
            SDL_SetWindowBordered(window, SDL_FALSE);
            SDL_SetWindowPosition(window, display.x, display.y);
            SDL_SetWindowSize(window, display.w, display.h);
        }
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window, windowed_.x, windowed_.y);
}

void ParentGesture::key(const SDL_KeyboardEvent& key, double now) {
    if (key.repeat) return;
    const SDL_Keycode k = key.keysym.sym;
    if (key.type == SDL_KEYDOWN) {
        // A second key pressed while one gesture is held starts nothing new, and ends nothing:
        // a child's other key does not reset the parent's count.
        if (underWay()) return;
        if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
            since_ = now;
            escape_ = true;
        } else if (isCtrlAltQ(key)) {
            since_ = now;
            escape_ = false;
        }
        return;
    }
    if (!underWay()) return;
    // Letting go of the gesture's key (or, for Ctrl+Alt+Q, of Ctrl or Alt) stops the count.
    if (escape_ ? (k == SDLK_ESCAPE || k == SDLK_AC_BACK) : (k == SDLK_q || isModifier(k))) cancel();
}

double ParentGesture::remaining(double now) const {
    if (!underWay()) return 0;
    const double left = kHold - (now - since_);
    return left > 0 ? left : 0;
}

void Kiosk::prepare() {
    // With the keyboard grabbed, Alt+Tab, the system key and the window manager's shortcuts
    // come to the game instead of the desktop (on X11; a Wayland compositor decides for itself).
    SDL_SetHint(SDL_HINT_GRAB_KEYBOARD, "1");
    SDL_SetHint(SDL_HINT_ALLOW_ALT_TAB_WHILE_GRABBED, "0");
    // Closing the window is refused, so it must not turn into a quit of its own either.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
}

void Kiosk::grab(SDL_Window* window) {
    if (!window) return;
    SDL_SetWindowGrab(window, SDL_TRUE);
    SDL_SetWindowKeyboardGrab(window, SDL_TRUE);
}

Kiosk::~Kiosk() { showCount(0); }

bool Kiosk::tick(double now) {
    if (gesture_.done(now)) {
        showCount(0);
        return true;
    }
    showCount(gesture_.underWay() ? static_cast<int>(std::ceil(gesture_.remaining(now))) : 0);
    return false;
}

// A big number in the middle of the screen, over everything: 3, 2, 1.
void Kiosk::showCount(int seconds) {
    if (seconds == shown_ && (seconds == 0 || count_)) return;
    shown_ = seconds;
    eng::Node* label = count_.get();
    if (seconds == 0) {
        if (label) label->removeFromParent();
        count_ = {};
        return;
    }
    const std::string text = "Leaving in " + std::to_string(seconds);
    if (label) {
        static_cast<eng::Label*>(label)->setString(text);
        return;
    }
    eng::Scene* scene = engine_.director().getRunningScene();
    if (!scene) return;
    auto made = eng::Label::createWithTTF(text, "CooperBlackStd.ttf", 90);
    made->setPosition({512, 384});
    // The design space stretches over the window; the letters are spaced as the window's shape
    // would pull them unless the label is drawn back to the design's proportions.
    if (const eng::View* view = engine_.director().getView()) {
        const eng::Size frame = view->getFrameSize(), design = engine_.director().getWinSize();
        if (frame.width > 0 && frame.height > 0 && design.width > 0 && design.height > 0)
            made->setScaleX((frame.height / design.height) / (frame.width / design.width));
    }
    made->setColor({255, 255, 255});
    made->enableShadow({0, 0, 0, 255}, {4, -5}, 1);
    count_ = scene->addChild(std::move(made), 1000)->ref();
}

}  // namespace plat
