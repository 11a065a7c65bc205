#include "app/TapSound.h"

#include "eng/Engine.h"

void TapSound() { eng::Engine::current().audio().playEffect("tap button.mp3", false, 1.0f, 0.0f, 1.0f); }
