#pragma once
// The program's entry: reads the command line and runs the game in a window, headless under a
// script, or as the autoplay. main() only makes the game's application and calls this.

#include <functional>

#include "drv/Settings.h"
#include "eng/Application.h"

namespace drv {

// Hands the game the settings it reads itself (the spoken instructions), before launch.
using SettingsHook = std::function<void(const Settings&)>;

// Exit codes: 0 done; 1 the platform or a screenshot failed; 2 a bad command line or script.
int runMain(int argc, char** argv, eng::Application& app, const SettingsHook& toGame = {});

}  // namespace drv
