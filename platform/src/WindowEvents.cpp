/*
 * Turns SDL's events into what the engine understands: one touch at a time, key presses, and calls
 * when the game goes to the background or returns. Events enter by handleEvent and are sorted by
 * type in SdlPlatform::handle. The mouse and the first finger share the single touch, so a press
 * of one is ignored while the other is down. Keys pass through windowKey first, and those it does
 * not take are translated by keyFrom and posted.
 */
#include "SdlPlatform.h"

#include "eng/View.h"
#include "plat/sdl/Events.h"

namespace plat {

namespace {

// Letters and digits are mapped by their distance from the first of their run, so KeyCode must
// keep A to Z and Num0 to Num9 in order: SDLK_c is 2 past SDLK_a and gives A + 2.
eng::KeyCode keyFrom(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<eng::KeyCode>(static_cast<int>(eng::KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<eng::KeyCode>(static_cast<int>(eng::KeyCode::Num0) + (k - SDLK_0));
    // SDL numbers the keypad 1 to 9 and then 0, so the run starts at Num1 and the keypad's 0 needs
    // a line of its own.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9)
        return static_cast<eng::KeyCode>(static_cast<int>(eng::KeyCode::Num1) + (k - SDLK_KP_1));
    if (k == SDLK_KP_0) return eng::KeyCode::Num0;
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return eng::KeyCode::Back;
        case SDLK_SPACE: return eng::KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return eng::KeyCode::Enter;
        case SDLK_BACKSPACE: return eng::KeyCode::Backspace;
        case SDLK_TAB: return eng::KeyCode::Tab;
        case SDLK_LEFT: return eng::KeyCode::Left;
        case SDLK_RIGHT: return eng::KeyCode::Right;
        case SDLK_UP: return eng::KeyCode::Up;
        case SDLK_DOWN: return eng::KeyCode::Down;
        default: return eng::KeyCode::Unknown;
    }
}

}  // namespace

// Minimizing and SDL's own background event can both lead here; background_ lets only the first
// through, so the application hears each change once.
void SdlPlatform::toBackground(eng::Application& app) {
    if (background_) return;
    background_ = true;
    app.applicationDidEnterBackground();
}
void SdlPlatform::toForeground(eng::Application& app) {
    if (!background_) return;
    background_ = false;
    app.applicationWillEnterForeground();
}

void SdlPlatform::resized(int w, int h) {
    // Neither side is ever kept below 1, even for a window reported as 0 wide. Finger positions
    // are scaled by these same two values.
    width_ = std::max(1, w);
    height_ = std::max(1, h);
    if (eng::View* v = engine_.director().getView()) v->setFrameSize(windowSize());
    renderer_->refreshOutputSize();
}

// F11 and Alt+Enter switch full screen (not in a kiosk, which stays full screen); the kiosk
// counts its leaving gesture from keys the game still hears (Escape).
bool SdlPlatform::windowKey(const SDL_KeyboardEvent& key) {
    if (!window_) return false;
    // The kiosk is told before any filtering, so it also gets releases and repeats. A full-screen
    // key in a kiosk still returns true: it is swallowed without switching anything.
    if (kiosk_) kiosk_->key(key, seconds());
    if (!isFullScreenKey(key)) return false;
    if (!kiosk_) fullScreen_.set(window_.get(), !FullScreen::isOn(window_.get()));
    return true;
}

void SdlPlatform::handle(const SDL_Event& ev, eng::Application& app) {
    switch (ev.type) {
        // In a kiosk closing the window is refused and makes no quit (the kiosk tells SDL so);
        // a stop signal, as the system's shutdown sends it, still ends the game.
        case SDL_QUIT: quit_ = true; break;
        case SDL_APP_WILLENTERBACKGROUND: toBackground(app); break;
        case SDL_APP_DIDENTERFOREGROUND: toForeground(app); break;
        case SDL_WINDOWEVENT:
            // Shown again, uncovered, resized: the window's picture is to be drawn afresh.
            redraw();
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                    hidden_ = true;
                    toBackground(app);
                    break;
                // Hiding or exposing changes only hidden_; the application is told only when the
                // window is minimized, restored or maximized.
                case SDL_WINDOWEVENT_HIDDEN: hidden_ = true; break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED: hidden_ = false; break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    hidden_ = false;
                    toForeground(app);
                    break;
                // SDL sends this for every change of size, whether the user or the program made
                // it, so its narrower RESIZED event needs no case.
                case SDL_WINDOWEVENT_SIZE_CHANGED: resized(ev.window.data1, ev.window.data2); break;
                case SDL_WINDOWEVENT_CLOSE:
                    if (!kiosk_) quit_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (kiosk_) kiosk_->focusLost();
                    break;
                default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL also makes mouse events out of touches, marked with this id; taken here, they
            // would repeat what the finger cases already report.
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
            if (mouseDown_ || fingerDown_) break;
            mouseDown_ = true;
            touch(eng::TouchPhase::Began, static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            touch(eng::TouchPhase::Moved, static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            // A release counts only if its press was taken: one ignored while a finger was down
            // must not send an Ended without a Began.
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            touch(eng::TouchPhase::Ended, static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
            break;
        case SDL_FINGERDOWN:
            // The first finger is the touch; others are ignored until it lifts.
            if (fingerDown_ || mouseDown_) break;
            fingerDown_ = true;
            finger_ = ev.tfinger.fingerId;
            // Finger positions come as fractions of the window, unlike the mouse's: 0.5 across a
            // width of 1024 is 512.
            touch(eng::TouchPhase::Began, ev.tfinger.x * static_cast<float>(width_),
                  ev.tfinger.y * static_cast<float>(height_));
            break;
        case SDL_FINGERMOTION:
            if (!fingerDown_ || ev.tfinger.fingerId != finger_) break;
            touch(eng::TouchPhase::Moved, ev.tfinger.x * static_cast<float>(width_),
                  ev.tfinger.y * static_cast<float>(height_));
            break;
        case SDL_FINGERUP:
            if (!fingerDown_ || ev.tfinger.fingerId != finger_) break;
            fingerDown_ = false;
            touch(eng::TouchPhase::Ended, ev.tfinger.x * static_cast<float>(width_),
                  ev.tfinger.y * static_cast<float>(height_));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (windowKey(ev.key)) break;
            // A held key reaches the engine as one press and one release.
            if (ev.key.repeat) break;
            const eng::KeyCode k = keyFrom(ev.key.keysym.sym);
            if (k != eng::KeyCode::Unknown) engine_.postKey(ev.type == SDL_KEYDOWN, k);
            break;
        }
        case SDL_MOUSEWHEEL: {
            // A sideways turn wins over a vertical one. SDL counts turning away from the user as
            // positive y, so y = -3 gives 3 and WheelForward. However many notches an event holds,
            // it posts one press and release.
            int notches = ev.wheel.x != 0 ? ev.wheel.x : -ev.wheel.y;
            if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            if (notches == 0) break;
            const eng::KeyCode k = notches > 0 ? eng::KeyCode::WheelForward : eng::KeyCode::WheelBack;
            engine_.postKey(true, k);
            engine_.postKey(false, k);
            break;
        }
        default: break;
    }
}

void handleEvent(Platform& platform, const SDL_Event& event, eng::Application& app) {
    // Every platform create() makes is the SDL one.
    static_cast<SdlPlatform&>(platform).handle(event, app);
}

}  // namespace plat
