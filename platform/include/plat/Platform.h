#pragma once
// The desktop platform: what main and the driver use to put the engine on a window, or on a
// headless software surface with no display and no audio device. Nothing of SDL shows here;
// the SDL side lives in the platform's private headers (plat/sdl/).
//
// create() installs into the engine: the view maker (a view's frame size is the window size;
// the game makes its view at launch, and a view already there gets the window size), the
// renderer, the resource loader (pictures, fonts, particle files from the asset folder), the
// audio engine (the engine's silent one stays when there is no device), the host calls (the
// desktop share call), and the writable folder. The ad bridge stays the engine's logging one.
//
// Make the engine first and destroy the platform before it: the platform's destructor takes
// its renderer back out of the engine and silences the audio.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "eng/Application.h"
#include "eng/Engine.h"

namespace plat {

struct Options {
    bool headless = false;      // software surface, dummy video and audio drivers, no window
    int width = 1280;           // window (or surface) size in pixels
    int height = 720;
    bool fullscreen = false;
    // How a window draws: through SDL's accelerated renderer (the GPU: GL, GLES, WebGL), or
    // SDL's software renderer on the window's own pixels (the CPU). Auto takes the GPU unless
    // its GL draws on the CPU anyway (found at launch, in the process; see Setup.cpp).
    enum class Drawing { Auto, Gpu, Software };
    Drawing drawing = Drawing::Auto;
    // Kept in the game: full screen, the keyboard grabbed, closing refused; left only by the
    // parent's gesture (Escape or Ctrl+Alt+Q held for 3 s, counted down on the screen).
    bool kiosk = false;
    std::string assetDir;       // empty: found as findAssetDir() says
    bool audio = true;          // false: the engine's silent audio, no mixer
    bool mute = false;          // the mixer plays everything at volume 0; the game is not told
    // A parent's volumes, 0 to 100, over what the game asks; the game is not told either.
    int musicVolume = 100;
    int voiceVolume = 100;
    int effectVolume = 100;
    std::string writableDir;    // empty: the user's data folder (userDataDir())
    // A window someone is to see: refused (before any window is made) when SDL can only offer
    // its offscreen or dummy video driver. Tests of the window loop leave it off.
    bool requireDisplay = false;
};

// The running program's file: /proc/self/exe, else argv[0] made absolute; empty if neither.
std::string executablePath(const char* argv0);

// Whether the folder holds a baked asset pack (its CREDITS file is there).
bool isAssetDir(const std::string& dir);

struct AssetSearch {
    std::string dir;                  // the asset folder; empty when none was found
    std::vector<std::string> places;  // every place looked in, in order
    bool fromEnvironment = false;     // the one place was $ZUVA_ASSETS
};
// The asset folder, with no folder given on the command line: $ZUVA_ASSETS when it is set
// (and then only it), else the first pack beside the executable: assets/, ../assets/,
// ../share/zuva/, ../share/games/zuva/.
AssetSearch findAssetDir(const std::string& exePath);

class Platform {
public:
    // Null, with a one-line reason in *error, when SDL or the window cannot be set up.
    static std::unique_ptr<Platform> create(eng::Engine& engine, const Options& options, std::string* error);
    virtual ~Platform() = default;

    // Hands the app to the engine and launches it (initContextAttrs, then
    // applicationDidFinishLaunching); returns what the launch returned. run() does this first;
    // a headless caller that steps the engine itself calls launch() once instead.
    virtual bool launch(eng::Application& app) = 0;

    // The windowed loop: launch(), then frame after frame the window's events to engine input
    // and the app's background/foreground hooks, a step of the measured time (at most 0.1 s),
    // the frame drawn and presented (only when it differs from the one shown), a wait until
    // the next frame is due. Returns the process exit code when the window closes or the
    // director ends (1 when the launch failed). Headless: launch() only, returns 0.
    virtual int run(eng::Application& app) = 0;

    // For a loop that someone else owns (the browser calls us once a frame): every pending
    // event handled as run() handles it (false once the window was closed); and the current frame
    // drawn whole (the running scene and any fade) and shown, for a caller that steps the
    // engine itself (the engine's step draws nothing).
    virtual bool pollEvents(eng::Application& app) = 0;
    virtual void present() = 0;
    // One frame of the window's own loop for a caller with its own clock (the autoplay played in
    // a window, for its frame times): the window's events taken, a wait until the frame is due,
    // then a step of `dt` drawn and shown as run() does it. Headless: the step alone.
    virtual void paceFrame(double dt) = 0;
    // One frame for a loop that paces itself (the browser's animation frames, after
    // pollEvents): a step of `dt`, then the frame drawn and shown only when it differs from the
    // one on the screen, as run() does it. No wait: the caller knows when the frame is due.
    virtual void stepAndPresent(double dt) = 0;

    // Draws the current frame now (the running scene and any fade) and writes it as a PNG at
    // the window size. False with a log line when it could not be written.
    virtual bool saveScreenshot(const std::string& pngPath) = 0;
    virtual eng::Size windowSize() const = 0;
};

}  // namespace plat
