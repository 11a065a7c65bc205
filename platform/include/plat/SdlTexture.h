#pragma once
// A picture the SDL renderer draws: the decoded pixels stay in memory (RGBA), and the GPU copy
// is made on first use by a renderer, so a picture survives a renderer being replaced.

#include <memory>
#include <string>

#include <SDL.h>

#include "eng/Resources.h"

namespace plat {

// Shared by a renderer with the textures it uploaded; once it is gone the textures know their
// GPU copies went with it.
struct RenderContext {
    SDL_Renderer* renderer = nullptr;
};

class SdlTexture : public eng::Texture {
public:
    // Takes the surface (any format; kept as RGBA). Null when the surface is null.
    static std::shared_ptr<SdlTexture> fromSurface(std::string name, SDL_Surface* surface);
    SdlTexture(std::string name, SDL_Surface* rgba);
    ~SdlTexture() override;
    SdlTexture(const SdlTexture&) = delete;
    SdlTexture& operator=(const SdlTexture&) = delete;

    SDL_Surface* surface() const { return surface_; }
    // The GPU copy for this renderer, made now if needed; null when the upload failed.
    SDL_Texture* textureFor(const std::shared_ptr<RenderContext>& context);

private:
    SDL_Surface* surface_;
    SDL_Texture* texture_ = nullptr;
    std::weak_ptr<RenderContext> context_;
};

}  // namespace plat
