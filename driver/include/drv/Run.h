#pragma once
// The program's entry: reads the command line and runs the game in a window, headless under a
// script, or as the autoplay. main() only makes the game's application and calls this.

#include "eng/Application.h"

namespace drv {

// Exit codes: 0 done; 1 the platform or a screenshot failed; 2 a bad command line or script.
int runMain(int argc, char** argv, eng::Application& app);

}  // namespace drv
