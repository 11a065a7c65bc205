#pragma once
// SDL's events into the platform's loop by hand, for tests and for callers that poll SDL
// themselves: each is handled as the windowed loop handles it.

#include <SDL.h>

#include "eng/Application.h"
#include "plat/Platform.h"

namespace plat {

// `platform` is one Platform::create() made.
void handleEvent(Platform& platform, const SDL_Event& event, eng::Application& app);

}  // namespace plat
