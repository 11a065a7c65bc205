// Zuva: the game's application, put on a window or driven headless as the command line says.

#include "app/AppDelegate.h"
#include "app/Globals.h"
#include "app/KeyFocus.h"
#include "drv/Run.h"

int main(int argc, char** argv) {
    AppDelegate app;
    return drv::runMain(argc, argv, app, [](const drv::Settings& s) {
        SpokenInstructions = s.instructions;
        switchAccess.mode = s.switches == 1 ? SwitchMode::OneSwitch
                            : s.switches == 2 ? SwitchMode::TwoSwitches
                                              : SwitchMode::Keys;
        switchAccess.scanStep = s.scanSeconds;
    });
}
