// Zuva: the game's application, put on a window or driven headless as the command line says.

#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/Globals.h"
#include "app/KeyFocus.h"
#include "drv/CommandLine.h"
#include "drv/Run.h"

int main(int argc, char** argv) {
    // One switch or two is the game's own setting, read by every screen's focus; the driver
    // checks the whole command line (and names a bad one) as it runs.
    const drv::ParsedCommandLine parsed = drv::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.ok() && parsed.invocation.switches != 0) {
        switchAccess.mode = parsed.invocation.switches == 1 ? SwitchMode::OneSwitch : SwitchMode::TwoSwitches;
        switchAccess.scanStep = parsed.invocation.scanSeconds;
    }
    AppDelegate app;
    return drv::runMain(argc, argv, app, [](const drv::Settings& s) { SpokenInstructions = s.instructions; });
}
