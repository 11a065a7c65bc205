// The reference for the window measurements: the least a program on the same stack can do. A
// window and a renderer made as the game makes them, then clear and present at 60 frames a
// second, sleeping between frames, until the window closes or SIGTERM arrives.
//
// Two heavier references for the calm screens, each a part of what the level screen draws:
//   --particles   40 small stars (26 pixels, added onto what is under them) moving every frame
//   --background  and under them a 1024 x 768 opaque picture stretched over the whole window

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

SDL_Texture* makePicture(SDL_Renderer* renderer, int w, int h, bool star) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            Uint8* px = row + 4 * x;
            if (star) {
                const double d = std::hypot(x - w / 2.0, y - h / 2.0) / (w / 2.0);
                px[0] = px[1] = px[2] = 255;
                px[3] = static_cast<Uint8>(d >= 1 ? 0 : 255 * (1 - d));
            } else {
                px[0] = static_cast<Uint8>(x);
                px[1] = static_cast<Uint8>(y);
                px[2] = static_cast<Uint8>(x ^ y);
                px[3] = 255;
            }
        }
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
    SDL_FreeSurface(s);
    if (t) {
        SDL_SetTextureBlendMode(t, star ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    bool particles = false, background = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--particles") == 0) particles = true;
        if (std::strcmp(argv[i], "--background") == 0) particles = background = true;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("Bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return 1;
    SDL_Renderer* renderer = SDL_CreateRenderer(
        window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) return 1;
    SDL_Texture* picture = background ? makePicture(renderer, 1024, 768, false) : nullptr;
    SDL_Texture* star = particles ? makePicture(renderer, 64, 64, true) : nullptr;
    long frame = 0;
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
        if (picture) SDL_RenderCopy(renderer, picture, nullptr, nullptr);
        if (star) {
            int w = 0, h = 0;
            SDL_GetRendererOutputSize(renderer, &w, &h);
            for (int k = 0; k < 40; ++k) {
                // Scattered over the window, each drifting and turning a little every frame.
                const double t = static_cast<double>(frame + 37 * k) / 60;
                const SDL_FRect at{static_cast<float>((0.5 + 0.45 * std::sin(1.3 * k + 0.2 * t)) * w),
                                   static_cast<float>((0.5 + 0.45 * std::cos(2.1 * k + 0.3 * t)) * h), 26, 26};
                SDL_RenderCopyExF(renderer, star, nullptr, &at, 40 * t + k, nullptr, SDL_FLIP_NONE);
            }
        }
        ++frame;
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
    if (picture) SDL_DestroyTexture(picture);
    if (star) SDL_DestroyTexture(star);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
