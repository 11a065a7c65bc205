// The reference for the window measurements: the least a program on the same stack can do. A
// window and a renderer made as the game makes them, then clear and present at 60 frames a
// second, sleeping between frames, until the window closes or SIGTERM arrives.

#include <SDL.h>

#include <cstdio>
#include <ctime>

int main(int, char**) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("Bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return 1;
    SDL_Renderer* renderer = SDL_CreateRenderer(
        window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) return 1;
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 start = SDL_GetPerformanceCounter();
    double due = 0;
    bool first = true;
    for (bool quit = false; !quit;) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev))
            if (ev.type == SDL_QUIT) quit = true;
        const double now = static_cast<double>(SDL_GetPerformanceCounter() - start) / freq;
        if (now < due) {
            SDL_Delay(static_cast<Uint32>((due - now) * 1000) + 1);
            continue;
        }
        due = (now - due > 1.0 / 60 ? now : due) + 1.0 / 60;
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        if (first) {
            // The window benchmark reads the wall clock of the first present, as the game writes it.
            if (const char* log = SDL_getenv("ZUVA_FRAME_LOG"); log && *log) {
                if (std::FILE* f = std::fopen(log, "w")) {
                    timespec ts{};
                    clock_gettime(CLOCK_REALTIME, &ts);
                    std::fprintf(f, "first %.4f\n", static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9);
                    std::fclose(f);
                }
            }
            first = false;
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
