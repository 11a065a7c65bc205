/*
 * Brings the game up and carries it through trips to the background. Launch readies the view, the
 * shared window globals, the design resolution, ads and music, and only then runs the home scene.
 * The background and foreground handlers form a pair: one pauses the director and mutes the music,
 * the other resumes and restores it.
 */
#include "app/AppDelegate.h"
#include "app/TapSound.h"

#include "app/Globals.h"
#include "app/Screens.h"
#include "eng/Engine.h"

namespace {
constexpr const char* kMusic = "VavAvivivBGMusic.mp3";
constexpr float kMusicVolume = 0.3f;
}  // namespace

void AppDelegate::initContextAttrs() { eng::Engine::current().contextAttrs() = eng::ContextAttrs{8, 8, 8, 8, 24, 8}; }

bool AppDelegate::applicationDidFinishLaunching() {
    eng::Engine& engine = eng::Engine::current();
    eng::Director& director = engine.director();
    if (!director.getView()) director.setView(director.createView("drawNode"));

    // The device's own frame, before any design resolution stretches over it.
    const eng::Size frame = director.getView() ? director.getView()->getFrameSize() : director.getWinSize();
    Win_SizeX = frame.width;
    Win_SizeY = frame.height;

    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60.0);
    PreloadTapSound();

    // A square window counts as portrait, since width must be strictly greater.
    const bool landscape = Win_SizeX > Win_SizeY;
    if (director.getView()) {
        if (landscape) {
            // ExactFit scales each axis by itself, so a window that is not 4:3 is filled without
            // borders but stretches the picture.
            director.getView()->setDesignResolutionSize(1024, 768, eng::ResolutionPolicy::ExactFit);
        } else {
            director.getView()->setDesignResolutionSize(768, 1024, eng::ResolutionPolicy::ExactFit);
        }
    }

    engine.ads().setup();

    KRO_isIphone5 = true;
    if (landscape) KRO_I5_Width = 44;

    engine.audio().playBackgroundMusic(kMusic, true);
    engine.audio().setBackgroundMusicVolume(kMusicVolume);

    // Comes last because scenes may read the globals and design resolution set above.
    director.runWithScene(createHomeScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    eng::Engine& engine = eng::Engine::current();
    engine.director().pause();
    // Silenced, not stopped: the track carries on where it was when the app comes back.
    engine.audio().setBackgroundMusicVolume(0);
}

void AppDelegate::applicationWillEnterForeground() {
    eng::Engine& engine = eng::Engine::current();
    engine.director().resume();
    // With the music switched off, the volume stays at the 0 set on leaving.
    if (isBG_Sound) engine.audio().setBackgroundMusicVolume(kMusicVolume);
}
