/* The reference for the browser figures: a bare SDL2 program built with the same compiler, flags
   and libraries as the game. It opens the window and renderer, clears a frame per animation
   frame, and marks its first frame for the page as the game's page does. */
#include <SDL.h>
#include <emscripten.h>

static SDL_Renderer* renderer;
static int frames;

void bare_frame(void);

/* Exported, so that the figures can time a frame as they time the game's. */
EMSCRIPTEN_KEEPALIVE void bare_frame(void) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
    }
    SDL_SetRenderDrawColor(renderer, 40, 120, 200, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    if (++frames == 1) EM_ASM({ if (Module.onFirstFrame) Module.onFirstFrame(); });
}

int main(void) {
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Window* w = SDL_CreateWindow("bare", 0, 0, 1280, 720, SDL_WINDOW_RESIZABLE);
    renderer = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED);
    emscripten_set_main_loop(bare_frame, 0, 1);
    return 0;
}
