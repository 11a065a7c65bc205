#pragma once
// The SDL2 platform: what main and the driver use to put the engine on a window, or on a
// headless software surface with no display and no audio device.
//
// create() installs into the engine: the view (frame size = window size), the renderer, the
// resource loader (pictures, fonts, particle files from the asset folder), the audio engine,
// the host calls (the desktop share call), the ad bridge (logs only) and the writable folder.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "eng/Application.h"
#include "eng/Engine.h"

namespace plat {

struct Options {
    bool headless = false;      // software surface, dummy video and audio drivers, no window
    int width = 1280;           // window (or surface) size in pixels
    int height = 720;
    bool fullscreen = false;
    std::string assetDir;       // empty: found as resolveAssetDir() says
    bool audio = true;          // false: the engine's silent audio, no mixer
};

// The asset folder: `flag` when not empty, else $ZUVA_ASSETS, else "assets" beside the
// executable, else the build tree's baked folder.
std::string resolveAssetDir(const std::string& flag, const char* argv0);

class Platform {
public:
    // Null, with a one-line reason in *error, when SDL or the window cannot be set up.
    static std::unique_ptr<Platform> create(eng::Engine& engine, const Options& options, std::string* error);
    virtual ~Platform() = default;

    // The windowed loop: SDL events to engine input and the app's background/foreground
    // hooks, a step of the measured time (at most 0.1 s), a present at the display's rate.
    // Returns the process exit code when the window closes or the director ends.
    virtual int run(eng::Application& app) = 0;

    // Headless: when off, frames are not drawn (the scene walk still happens), which makes a
    // run much faster; captures (render-to-texture) still work.
    virtual void setFrameDrawing(bool on) = 0;
    // Draws the current frame now (the running scene and any fade) and writes it as a PNG at
    // the window size. False with a log line when it could not be written.
    virtual bool saveScreenshot(const std::string& pngPath) = 0;
    virtual eng::Size windowSize() const = 0;
};

}  // namespace plat
