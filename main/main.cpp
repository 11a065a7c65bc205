// Zuva: the game's application, put on a window or driven headless as the command line says.

#include "app/AppDelegate.h"
#include "app/Globals.h"
#include "app/KeyFocus.h"
#include "drv/Run.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Pictures are big blocks: each gets a mapping of its own, so that freeing one gives its
    // memory back. Left alone, glibc raises this threshold to the largest block freed so far
    // (an atlas page), and the pictures after it fragment the heap: 5-6 MB more at the
    // headless autoplay's peak (docs/PERFORMANCE.md).
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    AppDelegate app;
    return drv::runMain(argc, argv, app, [](const drv::Settings& s) {
        SpokenInstructions = s.instructions;
        switchAccess.mode = s.switches == 1 ? SwitchMode::OneSwitch
                            : s.switches == 2 ? SwitchMode::TwoSwitches
                                              : SwitchMode::Keys;
        switchAccess.scanStep = s.scanSeconds;
    });
}
