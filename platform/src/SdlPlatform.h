#pragma once
// The desktop platform on SDL, in the files of what it does: setting up (Setup.cpp), the
// window's loop (Platform.cpp), the window's events into the engine's input (WindowEvents.cpp),
// and how a stepped frame reaches the window on each kind of renderer (WindowFrames.cpp).

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "eng/Application.h"
#include "eng/Director.h"
#include "eng/Engine.h"
#include "plat/FramePacer.h"
#include "plat/Platform.h"
#include "plat/sdl/Owned.h"
#include "plat/sdl/SdlRenderer.h"
#include "plat/sdl/WindowKeys.h"

namespace plat {

class AssetLoader;
class MixerAudio;
class Workers;

inline double seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// What of a frame's interval the game's own work may take: what comes after the present
// (uploads, scaled copies for the scene coming in, where there is no worker decodes) has what
// the frame left of it, so a heavy frame is not followed by a late one. The rest of the interval
// is the margin for the one step that runs past its time.
inline constexpr double kFrameWork = 0.011;
// Seconds left of the frame's work begun at `start`, within [least, most].
inline double leftOfFrame(double start, double least, double most) {
    return std::clamp(kFrameWork - (seconds() - start), least, most);
}

// How a frame the engine has stepped reaches the window: the scene walked once, drawn and
// shown in the backend's way. One kind for a renderer on a GPU, one for SDL's software renderer
// on the window's own pixels.
class WindowFrames {
public:
    struct Shown {
        double drawn = 0;       // when the drawing was done, before the display's copy
        const char* how = "";   // for the frame log: "", " same", " part", " same held"
    };
    virtual ~WindowFrames() = default;
    // The frame begun at `start` (the step done since) drawn and shown.
    virtual Shown show(eng::Director& director, double start) = 0;
    // The window's picture is not the last frame any more (shown again, uncovered, resized, or
    // drawn over): the next frame is drawn whole.
    void redraw() { redraw_ = true; }

protected:
    bool redraw_ = false;
};

std::unique_ptr<WindowFrames> gpuFrames(SdlRenderer& renderer);
class SoftwareRenderer;
std::unique_ptr<WindowFrames> softwareFrames(SoftwareRenderer& renderer, SDL_Window* window);

class SdlPlatform : public Platform {
public:
    SdlPlatform(eng::Engine& engine, const Options& options) : engine_(engine), options_(options) {}
    ~SdlPlatform() override;

    bool setUp(std::string* error);

    bool launch(eng::Application& app) override;
    int run(eng::Application& app) override;
    bool pollEvents(eng::Application& app) override;
    void present() override;
    void paceFrame(double dt) override;
    void stepAndPresent(double dt) override;
    bool saveScreenshot(const std::string& pngPath) override;
    eng::Size windowSize() const override { return {static_cast<float>(width_), static_cast<float>(height_)}; }

    // One event through the loop's handling.
    void handle(const SDL_Event& ev, eng::Application& app);

private:
    bool fail(std::string* error, const char* what);
    void setWindowIcon(const std::string& assetDir);
    // The window's frame after its step: drawn and shown, then the uploads it leaves room for.
    void showFrame(double start);
    // Sleeps until an event comes or the frame is due, handling what comes; ends early once
    // the window closes or hides.
    void waitForFrame(FramePacer& pacer, eng::Application& app);
    void logFrame(double start, const WindowFrames::Shown& shown, double end);

    void toBackground(eng::Application& app);
    void toForeground(eng::Application& app);
    void resized(int w, int h);
    void touch(eng::TouchPhase phase, float x, float y) { engine_.postTouchInWindow(phase, 0, {x, y}); }
    // The window's own keys, before the game hears any: true when the key was the window's.
    bool windowKey(const SDL_KeyboardEvent& key);
    void redraw() {
        if (frames_) frames_->redraw();
    }

    eng::Engine& engine_;
    Options options_;
    WindowPtr window_;
    std::unique_ptr<Uint8, decltype(&std::free)> pixels_{nullptr, &std::free};  // the surface's, outliving it
    SurfacePtr surface_;  // headless: what the software renderer draws on
    std::unique_ptr<SdlRenderer> renderer_;
    std::unique_ptr<WindowFrames> frames_;  // a window's; none headless
    std::shared_ptr<Workers> workers_;  // a window's background work; none headless
    MixerAudio* audio_ = nullptr;
    std::unique_ptr<Kiosk> kiosk_;  // only with Options::kiosk
    FullScreen fullScreen_;
    AssetLoader* loader_ = nullptr;  // the engine's, while it is the one installed
    int width_ = 0, height_ = 0;
    bool quit_ = false;
    eng::Application* app_ = nullptr;
    FramePacer pacer_{1.0 / 60};  // paceFrame's
    bool hidden_ = false;         // minimised or hidden: nothing to draw for
    bool background_ = false;
    std::FILE* frameLog_ = nullptr;
    double logStart_ = -1;
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    SDL_FingerID finger_ = 0;
};

}  // namespace plat
