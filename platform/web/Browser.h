#pragma once
// The browser's parts of the platform. A page cannot block: the browser calls us once per
// animation frame, and everything the desktop loop does in its while loop happens there.
// Built only for WebAssembly.

#include <functional>
#include <memory>

#include "eng/Application.h"
#include "eng/Engine.h"
#include "eng/Services.h"
#include "plat/Platform.h"

namespace plat::web {

// What one animation frame does; it gets the time of the frame in seconds.
using FrameFn = std::function<void(double now)>;

// Hands `frame` to the browser's animation loop and returns to the page; never comes back.
// The page's visibility is the app's background and foreground (a hidden tab draws nothing
// and should be quiet), the browser's back button is the back key.
void runFrames(eng::Application& app, FrameFn frame);

// The page's visibility as the app's background and foreground, for a page whose frames are
// run by someone else (runFrames does this itself).
void watchVisibility(eng::Application& app);

// The windowed game: events on every animation frame; once per frame interval (not the
// display's rate), a step of the measured time (at most 0.1 s, as on the desktop), drawn and
// shown when it changed.
void runGame(eng::Engine& engine, Platform& platform, eng::Application& app);

// The host calls the page offers: the share call hands the picture to the person as a
// download, since a page has no share sheet of its own to count on.
class BrowserHost : public eng::HostCalls {
public:
    explicit BrowserHost(eng::Engine& engine) : engine_(engine) {}
    StringMethod findStaticMethod(const std::string& className, const std::string& method,
                                  const std::string& signature) override;

private:
    eng::Engine& engine_;
};

// Called by the page (through the exported C functions in the .cpp): the back button, the
// tap-to-start overlay's tap that lets the audio play.
void backPressed();
// The page's word that the device is held upright (or turned back): the game waits meanwhile.
void setUpright(bool upright);

}  // namespace plat::web
