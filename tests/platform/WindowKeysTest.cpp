// The window's own keys: full screen at any time, and the parent's held gesture that alone
// leaves a kiosk.

#include <gtest/gtest.h>

#include "plat/sdl/WindowKeys.h"

namespace {

// Fills an event by hand, with nothing passing through SDL's queue. The state is derived from the
// type, so a press and a release can't contradict themselves, and fields not set here stay zero.
SDL_KeyboardEvent key(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_KeyboardEvent k{};
    k.type = type;
    k.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    k.repeat = repeat ? 1 : 0;
    k.keysym.sym = sym;
    k.keysym.mod = mod;
    return k;
}
SDL_KeyboardEvent down(SDL_Keycode sym, Uint16 mod = KMOD_NONE) { return key(SDL_KEYDOWN, sym, mod); }
SDL_KeyboardEvent up(SDL_Keycode sym, Uint16 mod = KMOD_NONE) { return key(SDL_KEYUP, sym, mod); }

TEST(WindowKeys, F11AndAltEnterSwitchFullScreenAndNothingElseDoes) {
    EXPECT_TRUE(plat::isFullScreenKey(down(SDLK_F11)));
    EXPECT_TRUE(plat::isFullScreenKey(down(SDLK_RETURN, KMOD_LALT)));
    EXPECT_TRUE(plat::isFullScreenKey(down(SDLK_KP_ENTER, KMOD_RALT)));
    EXPECT_FALSE(plat::isFullScreenKey(down(SDLK_RETURN)));
    // The release must answer false, or one tap of F11 would switch twice.
    EXPECT_FALSE(plat::isFullScreenKey(up(SDLK_F11)));
    EXPECT_FALSE(plat::isFullScreenKey(key(SDL_KEYDOWN, SDLK_F11, KMOD_NONE, true)));  // held: one switch
    EXPECT_FALSE(plat::isFullScreenKey(down(SDLK_ESCAPE)));
}

// One row of the table: timed events in ascending order, then the moment, in seconds, at which
// both answers are checked. A remaining of 0 stands for a finished hold and for no hold at all;
// done tells them apart.
struct Hold {
    const char* what;
    std::vector<std::pair<double, SDL_KeyboardEvent>> keys;
    double at;      // when it is asked
    bool done;      // the game is left
    double remaining;
};

TEST(ParentGesture, OnlyAHeldGestureOfThreeSecondsLeaves) {
    const SDL_Keycode esc = SDLK_ESCAPE, q = SDLK_q;
    const Uint16 ctrlAlt = KMOD_LCTRL | KMOD_LALT;
    // Pressed again at 3 and asked at 4, Escape has 1 s of its new hold, so 2 remain: the earlier
    // 2.9 s don't count. Where Alt is let go, Q gets no release, so losing the modifier alone must
    // end the hold.
    const Hold cases[] = {
        {"nothing", {}, 10, false, 0},
        {"a short Escape", {{0, down(esc)}, {0.3, up(esc)}}, 5, false, 0},
        {"Escape held 2 s", {{0, down(esc)}}, 2, false, 1},
        {"Escape held 3 s", {{0, down(esc)}}, 3, true, 0},
        {"Escape's repeats are still one hold", {{0, down(esc)}, {0.5, key(SDL_KEYDOWN, esc, 0, true)}}, 3, true, 0},
        {"Escape let go at 2.9 s and pressed again", {{0, down(esc)}, {2.9, up(esc)}, {3, down(esc)}}, 4, false, 2},
        {"Ctrl+Alt+Q held 3 s", {{0, down(q, ctrlAlt)}}, 3.1, true, 0},
        {"Q alone", {{0, down(q)}}, 5, false, 0},
        {"Ctrl+Alt+Q with Alt let go", {{0, down(q, ctrlAlt)}, {1, up(SDLK_LALT, KMOD_LCTRL)}}, 4, false, 0},
        {"another key meanwhile counts on", {{0, down(esc)}, {1, down(SDLK_a)}, {1.2, up(SDLK_a)}}, 3, true, 0},
    };
    for (const Hold& c : cases) {
        // A fresh gesture for each row, so that no hold carries over from the row before.
        plat::ParentGesture g;
        for (const auto& [t, k] : c.keys) g.key(k, t);
        EXPECT_EQ(g.done(c.at), c.done) << c.what;
        // Held for 3.1 s, the gesture must report 0, not -0.1.
        EXPECT_DOUBLE_EQ(g.remaining(c.at), c.remaining) << c.what;
    }
}

TEST(ParentGesture, LosingTheKeyboardStopsTheCount) {
    plat::ParentGesture g;
    g.key(down(SDLK_ESCAPE), 0);
    // No release is sent, so only this call keeps the 10 s below from counting as a full hold.
    g.cancel();
    EXPECT_FALSE(g.done(10));
}

}  // namespace
