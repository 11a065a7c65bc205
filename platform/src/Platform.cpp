// The window's loop: events, step, draw, present, wait for the next frame. The engine steps;
// the platform draws.

#include <cmath>
#include <ctime>

#include "SdlPlatform.h"
#include "eng/Scene.h"
#include "plat/sdl/AssetLoader.h"
#include "plat/sdl/MixerAudio.h"
#include "plat/StopSignals.h"
#include "plat/sdl/PngFile.h"

namespace plat {

int SdlPlatform::run(eng::Application& app) {
    if (!launch(app)) return 1;
    if (options_.headless) return 0;  // the caller steps a headless engine itself
    eng::Director& director = engine_.director();
    FramePacer pacer(director.getAnimationInterval());
    // A stop signal ends the loop as a click on the window's close box does.
    while (!quit_ && !stopSignal() && !director.hasEnded()) {
        // Events: all that came. A hidden or minimised window draws nothing and sleeps until
        // an event comes; the frame after steps one interval, not the time it slept.
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) handle(ev, app);
        if (kiosk_ && kiosk_->tick(seconds())) quit_ = true;
        if (quit_ || stopSignal()) break;
        if (hidden_) {
            if (SDL_WaitEventTimeout(&ev, 500)) handle(ev, app);
            pacer.restart();
            continue;
        }
        // Step: the time since the last frame (at most 0.1 s).
        const double start = seconds();
        engine_.stepFrame(pacer.startFrame(start));
        // Draw and present, then the uploads the frame leaves room for.
        showFrame(start);
        // Wait for the next frame.
        pacer.setInterval(director.getAnimationInterval());
        waitForFrame(pacer, app);
    }
    return 0;
}

void SdlPlatform::waitForFrame(FramePacer& pacer, eng::Application& app) {
    // An event (a tap) wakes the loop early; it is handled, and the frame still waits for its
    // turn.
    SDL_Event ev;
    for (double wait; !quit_ && !stopSignal() && !hidden_ && (wait = pacer.waitBefore(seconds())) > 0;)
        if (SDL_WaitEventTimeout(&ev, static_cast<int>(std::ceil(wait * 1000)))) handle(ev, app);
}

void SdlPlatform::showFrame(double start) {
    const WindowFrames::Shown shown = frames_->show(engine_.director(), start);
    // Pictures decoded since are uploaded after the present, a few milliseconds' worth a
    // frame, so a new scene's first frame finds them ready.
    if (engine_.loaderIs(loader_)) loader_->uploadSome(renderer_->context(), leftOfFrame(start, 0.0005, 0.003));
    // And the pictures the step let go of are given back, in the time the frame leaves.
    renderer_->destroyLetGo(leftOfFrame(start, 0, 0.003));
    // Sounds asked ahead that no worker decodes (a browser page's), in what is left of it.
    if (audio_) audio_->decodeAhead(leftOfFrame(start, 0, 0.003));
    if (frameLog_) logFrame(start, shown, seconds());
}

void SdlPlatform::paceFrame(double dt) {
    if (options_.headless) {
        engine_.stepFrame(dt);
        return;
    }
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
        if (app_) handle(ev, *app_);
    pacer_.setInterval(engine_.director().getAnimationInterval());
    if (const double wait = pacer_.waitBefore(seconds()); wait > 0)
        SDL_Delay(static_cast<Uint32>(std::ceil(wait * 1000)));
    pacer_.startFrame(seconds());
    stepAndPresent(dt);
}

void SdlPlatform::stepAndPresent(double dt) {
    const double start = seconds();
    engine_.stepFrame(dt);
    if (frames_) showFrame(start);
}

bool SdlPlatform::pollEvents(eng::Application& app) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) handle(ev, app);
    return !quit_;
}

void SdlPlatform::present() {
    redraw();  // drawn whole here: the next frame starts from nothing known
    engine_.director().drawFrame(*renderer_);
    if (window_) SDL_RenderPresent(renderer_->sdl());
}

bool SdlPlatform::saveScreenshot(const std::string& pngPath) {
    redraw();  // drawn over what the window shows
    renderer_->resetCounts();
    engine_.director().drawFrame(*renderer_);
    if (frameLog_ && !window_) {
        // Headless frames are drawn only for pictures: the frame log then gives each picture's
        // scene and what its frame drew, which covers scenes a window run does not reach.
        const eng::Scene* scene = engine_.director().getRunningScene();
        const SdlRenderer::Counts& c = renderer_->counts();
        std::fprintf(frameLog_, "picture %s %s %ld %ld\n", pngPath.c_str(),
                     scene ? eng::Director::sceneName(*scene).c_str() : "-", c.calls, c.batches);
    }
    const SurfacePtr pic = renderer_->readOutput();
    std::string why;
    const bool ok = savePng(pic.get(), pngPath, &why);
    if (!ok) engine_.log("screenshot: " + why);
    return ok;
}

// With ZUVA_FRAME_LOG set, one line per frame goes to that file: when it started (seconds since
// the loop began), how long its work took (step, draw and present, in ms), the running scene,
// the renderer's calls and batches, and the share of the work before the present (the engine's
// step and the draw calls; the rest is the display's), then "fade" during a scene change and
// "same" for a frame not drawn again, or "part" for one drawn again only where it changed,
// "same held" for one whose long step left the window as it was for a frame. The window
// benchmarks read it.
void SdlPlatform::logFrame(double start, const WindowFrames::Shown& shown, double end) {
    if (logStart_ < 0) {
        // The wall clock of the first present, for the time from launch to the first frame.
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        std::fprintf(frameLog_, "first %.4f\n", static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9);
        std::fflush(frameLog_);
        logStart_ = start;
    }
    const eng::Scene* scene = engine_.director().getRunningScene();
    const std::string name = scene ? eng::Director::sceneName(*scene) : "-";
    const SdlRenderer::Counts& c = renderer_->counts();
    std::fprintf(frameLog_, "%.4f %.3f %s %ld %ld %.3f%s%s\n", start - logStart_, (end - start) * 1000, name.c_str(),
                 c.calls, c.batches, (shown.drawn - start) * 1000,
                 engine_.director().isInTransition() ? " fade" : "", shown.how);
    renderer_->resetCounts();
}

}  // namespace plat
