#pragma once
// The engine's renderer on SDL_Renderer. World (design) units, y up, are stretched over the
// output: the window's pixels, or during a capture the capture's w x h pixels one to one.
//
// Axis-aligned quads (flips included) go through SDL_RenderCopyExF; any other quad (rotated,
// sheared) through SDL_RenderGeometry. Both give the same picture; the first is much cheaper
// on the software renderer.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <SDL.h>

#include "eng/Renderer.h"
#include "plat/sdl/Owned.h"
#include "plat/sdl/SdlTexture.h"

namespace plat {

class SdlRenderer : public eng::Renderer {
public:
    // Takes the SDL renderer. `worldSize` gives the design size the output stands for.
    SdlRenderer(RendererPtr renderer, std::function<eng::Size()> worldSize);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void drawTexture(const eng::Texture& texture, const eng::Vec2 (&corners)[4], eng::Color4B modulate,
                     eng::BlendMode blend) override;
    void drawTriangles(const eng::Texture* texture, std::span<const eng::Vertex> vertices,
                       eng::BlendMode blend) override;
    void fillRect(const eng::Rect& rect, eng::Color4B color) override;
    void clear(eng::Color4B color, const eng::Rect& whole) override;
    void pushClip(const eng::Rect& rect) override;
    void popClip() override;
    bool beginCapture(int width, int height) override;
    void endCapture() override;
    bool saveCapture(const std::string& pngPath) override;

    // What the frames drew since the last reset: SDL calls, and batches, the runs of calls that
    // share a texture and blend mode (SDL merges each run into one GL draw).
    struct Counts {
        long calls = 0;
        long batches = 0;
    };
    const Counts& counts() const { return counts_; }
    void resetCounts() {
        counts_ = {};
        lastTexture_ = nullptr;
        lastBlend_ = -1;
    }

    // Every quad through the geometry path (to compare the two paths).
    void setForceGeometry(bool on) { forceGeometry_ = on; }
    // The output's size in pixels; call after the window changed size.
    void refreshOutputSize();
    int outputWidth() const { return outputW_; }
    int outputHeight() const { return outputH_; }
    // True when the game's area is a band of a tall output, black above and below it.
    bool banded() const { return area_.h != outputH_ || area_.w != outputW_; }
    eng::Vec2 pixelsPerUnit() const override;
    // The current output (the window or surface) read back as an RGBA surface.
    SurfacePtr readOutput();
    // The last captured picture (the renderer's, lent), null before the first capture.
    SDL_Surface* lastCapture() const { return capture_.get(); }
    SDL_Renderer* sdl() const { return renderer_.get(); }
    // Destroys the copies let go of since (see RenderContext::deferDestroy): at least one, and
    // more while `budget` seconds last.
    void destroyLetGo(double budget);
    const std::shared_ptr<RenderContext>& context() const { return context_; }

protected:
    struct Target {
        float width = 0, height = 0;  // pixels
        float scaleX = 1, scaleY = 1; // pixels per world unit
        float x = 0, y = 0;           // where the game's area starts in the output (pixels)
    };
    // An axis-aligned picture (flips included) to draw over `dst`, in pixels.
    struct Copy {
        SDL_Texture* texture;
        const SDL_Rect* from;       // of the texture; null: all of it
        const SdlTexture* picture;  // whose texture it is (null for the placeholder)
        SDL_FRect dst;
        int flip;
        eng::Color4B modulate;
        eng::BlendMode blend;
        bool opaque;
    };
    // How this backend draws such a picture: SDL scales it as it copies it.
    virtual void copyAligned(const Copy& copy);
    // A clip every drawing outside a capture stays within, over the clips pushed; none here.
    virtual const SDL_Rect* outerClip() const { return nullptr; }
    // The clips pushed, applied again with the outer one (after either changed).
    void applyClip();
    bool capturing() const { return captureTexture_ != nullptr; }
    void updateMapping();
    SDL_FPoint toPixel(eng::Vec2 p) const;
    SDL_Texture* sdlTexture(const eng::Texture& texture);
    void applyBlend(SDL_Texture* texture, eng::BlendMode blend, bool opaque = false);
    // The rectangle of a quad given by its corners in pixels (bottom left, bottom right, top
    // right, top left); true when the quad is that rectangle (axis-aligned, flips included).
    static bool alignedRect(SDL_FPoint bl, SDL_FPoint br, SDL_FPoint tr, SDL_FPoint tl, SDL_FRect& rect);

    RendererPtr renderer_;
    Target target_;
    bool forceGeometry_ = false;

private:
    void count(SDL_Texture* texture, int blend);

    std::shared_ptr<RenderContext> context_;
    std::function<eng::Size()> worldSize_;
    int outputW_ = 0, outputH_ = 0;
    SDL_Rect area_{};  // the game's area in the output; nothing is drawn outside it
    SDL_BlendMode premultiplied_;
    bool premultipliedWorks_ = true;
    struct Clip {
        SDL_Rect rect;
        bool empty;
    };
    std::vector<Clip> clips_;
    std::vector<Clip> savedClips_;
    bool clippedOut_ = false;
    TexturePtr captureTexture_;
    SurfacePtr capture_;
    std::shared_ptr<SdlTexture> placeholder_;
    std::vector<SDL_Vertex> scratch_;
    Counts counts_;
    SDL_Texture* lastTexture_ = nullptr;  // only compared, never drawn: it may be gone
    int lastBlend_ = -1;
};

}  // namespace plat
