/*
 * Holds the shared globals with their starting values, and scales design positions by the
 * director's window size, read afresh at each call.
 */
#include "app/Globals.h"

#include "eng/Engine.h"

int WhichLevel = 0;
bool IsLoadingSceenOpn = false;
int CountPlayAreaForFullAdd = 0;
bool IsComputerCome = false;
bool isBG_Sound = true;
float Win_SizeX = 0;
float Win_SizeY = 0;
bool KRO_isIphone5 = false;
int KRO_I5_Width = 0;
bool SpokenInstructions = true;
bool IsInstructionSaid = false;

float DesignX(float x) {
    const eng::Size win = eng::Engine::current().director().getWinSize();
    // In a 2048 x 1536 window, x = 100 gives 2048 / 1024 * 100 = 200.
    return win.width / (win.width < win.height ? 768.f : 1024.f) * x;
}

float DesignY(float y) {
    const eng::Size win = eng::Engine::current().director().getWinSize();
    return win.height / (win.width > win.height ? 768.f : 1024.f) * y;
}
