#pragma once
// Owners of what SDL hands out: std::unique_ptr with SDL's own free function, so each window,
// renderer, texture, surface, font, sound, stream and thread goes back exactly once, on every
// way out of its owner. A pointer SDL only lends (a renderer a texture was made on, the chunk a
// channel is playing) stays a raw pointer.

#include <memory>

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

namespace plat {

struct SdlFree {
    void operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
    void operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
    void operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
    void operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
    // A stream of our own frees itself in its close, as SDL's streams do.
    void operator()(SDL_RWops* p) const { SDL_RWclose(p); }
    // A thread is given back by waiting for it to end.
    void operator()(SDL_Thread* p) const { SDL_WaitThread(p, nullptr); }
    // Once SDL_ttf has been shut down its fonts went with it.
    void operator()(TTF_Font* p) const {
        if (TTF_WasInit()) TTF_CloseFont(p);
    }
    void operator()(Mix_Chunk* p) const { Mix_FreeChunk(p); }
    void operator()(Mix_Music* p) const { Mix_FreeMusic(p); }
};

template <class T>
using SdlOwned = std::unique_ptr<T, SdlFree>;

using WindowPtr = SdlOwned<SDL_Window>;
using RendererPtr = SdlOwned<SDL_Renderer>;
using TexturePtr = SdlOwned<SDL_Texture>;
using SurfacePtr = SdlOwned<SDL_Surface>;
using RWopsPtr = SdlOwned<SDL_RWops>;
using ThreadPtr = SdlOwned<SDL_Thread>;
using FontPtr = SdlOwned<TTF_Font>;
using ChunkPtr = SdlOwned<Mix_Chunk>;
using MusicPtr = SdlOwned<Mix_Music>;

}  // namespace plat
