/*
 * Plays and preloads one effect through the engine's audio, both under the same name.
 */
#include "app/TapSound.h"

#include "eng/Engine.h"

namespace {
constexpr const char* kTapSound = "tap button.mp3";
}

void TapSound() { eng::Engine::current().audio().playEffect(kTapSound, false, 1.0f, 0.0f, 1.0f); }

void PreloadTapSound() { eng::Engine::current().audio().preloadEffect(kTapSound); }
