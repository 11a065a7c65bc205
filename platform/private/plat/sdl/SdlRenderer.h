#pragma once
// The engine's renderer on SDL_Renderer. World (design) units, y up, are stretched over the
// output: the window's pixels, or during a capture the capture's w x h pixels one to one.
//
// Axis-aligned quads (flips included) go through SDL_RenderCopyExF; any other quad (rotated,
// sheared) through SDL_RenderGeometry. Both give the same picture; the first is much cheaper
// on the software renderer.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include <SDL.h>

#include "eng/Renderer.h"
#include "plat/sdl/Blit.h"
#include "plat/sdl/Owned.h"
#include "plat/sdl/Raster.h"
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
    // Ends the frame's drawing before the present: a clear still owed is made.
    void finishFrame() { flushClear(); }

    // For a window that keeps its pixels between frames (SDL's software renderer on the
    // window's own surface): a frame is drawn again only inside the rectangles that changed.
    // Every drawing, clears and clips included, stays inside the rectangle set here (none:
    // the whole output). Captures are not limited by it.
    void setDamageClip(const SDL_Rect* rect);
    // Scaled pictures drawn from a copy made once at the size they are drawn, and then copied
    // one to one. SDL's software renderer scales a picture again in every draw, and clipped
    // to a rectangle it starts its scaling on other source pixels, so the part of a picture
    // drawn again in a damaged rectangle would not match the rest of it. Needs the textures'
    // pixels readable (see RenderContext); the copies are kept within a budget.
    void setScaledCopies(bool on);
    // While on, drawing makes the scaled copies a frame would need and draws nothing, until
    // `seconds` of making them are spent: a scene still hidden by a fade gets its copies
    // ready over the frames before it shows.
    void setPreparing(bool on, double seconds = 0);
    // Once a frame is out: copies not drawn for a while, or beyond the budget, go.
    void frameShown();
    size_t scaledCopyBytes() const { return scaledBytes_; }
    // The output's size in pixels; call after the window changed size.
    void refreshOutputSize();
    int outputWidth() const { return outputW_; }
    int outputHeight() const { return outputH_; }
    eng::Vec2 pixelsPerUnit() const override;
    // The current output (the window or surface) read back as an RGBA surface.
    SurfacePtr readOutput();
    // The last captured picture (the renderer's, lent), null before the first capture.
    SDL_Surface* lastCapture() const { return capture_.get(); }
    SDL_Renderer* sdl() const { return renderer_.get(); }
    const std::shared_ptr<RenderContext>& context() const { return context_; }

private:
    struct Target {
        float width = 0, height = 0;  // pixels
        float scaleX = 1, scaleY = 1; // pixels per world unit
    };
    // Nothing is drawn while preparing.
    bool skipping() const { return preparing_; }
    bool capturing() const { return captureTexture_ != nullptr; }
    // The rectangle of a quad given by its corners in pixels (bottom left, bottom right, top
    // right, top left); true when the quad is that rectangle (axis-aligned, flips included).
    static bool alignedRect(SDL_FPoint bl, SDL_FPoint br, SDL_FPoint tr, SDL_FPoint tl, SDL_FRect& rect);
    void updateMapping();
    SDL_FPoint toPixel(eng::Vec2 p) const;
    SDL_Texture* sdlTexture(const eng::Texture& texture);
    void applyBlend(SDL_Texture* texture, eng::BlendMode blend, bool opaque = false);
    void flushClear();
    void applyClip();
    void count(SDL_Texture* texture, int blend);
    // Where a scaled copy of `texture` (or of its region) drawn over `dst` goes, and what of it
    // is scaled; false when nothing is to be scaled.
    bool scaledPlace(SDL_Texture* texture, const eng::TextureRegion* region, const SDL_FRect& dst, SDL_Rect& at,
                     SDL_Rect& from) const;
    void prepare(const eng::Texture& texture, const eng::Vec2 (&corners)[4], eng::Color4B modulate);
    // Our own drawing (plat::blit) straight into the window's pixels: for the window that keeps
    // them, where SDL's software blitters would be the frame's cost. Gives the target, with
    // SDL's queued drawing done first, or nothing where SDL is to draw.
    const blit::Target* ownTarget();
    // A streaming ARGB picture's pixels (of `from`, or all), locked: unlock once drawn from.
    bool lockOwn(SDL_Texture* texture, const SDL_Rect* from, blit::Source& src);
    bool drawOwn(SDL_Texture* texture, const SDL_Rect* from, const SDL_Rect& at, eng::Color4B modulate,
                 eng::BlendMode blend, bool opaque, int flip);
    void fillOwn(const SDL_Rect& rect, eng::Color4B color);
    // The picture is drawn at another size than in the frame before, with no copy at this one.
    bool resizing(const SdlTexture& owner, const SDL_Rect& from, const SDL_Rect& at);
    // Triangles (plat::raster) of `texture` (its rectangle `from`, or all of it) or of colour
    // alone (no texture); false where SDL is to draw them.
    bool trianglesOwn(SDL_Texture* texture, const SDL_Rect* from, std::span<const raster::Vertex> vertices,
                      eng::BlendMode blend, bool opaque);
    // SDL was given drawing since its queue last ran.
    void queued() { sdlQueued_ = true; }
    SDL_Texture* scaledCopy(const SdlTexture& owner, SDL_Texture* texture, const SDL_Rect& src, int w, int h);

    RendererPtr renderer_;
    std::shared_ptr<RenderContext> context_;
    std::function<eng::Size()> worldSize_;
    int outputW_ = 0, outputH_ = 0;
    Target target_;
    bool forceGeometry_ = false;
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
    std::vector<raster::Vertex> ownScratch_;
    Counts counts_;
    // On a GPU the frame's clear waits for the first draw: when that is an opaque picture over
    // the whole output (an activity's background), the clear is not needed at all.
    bool clearOwed_ = false;
    eng::Color4B clearColor_;
    SDL_Texture* lastTexture_ = nullptr;  // only compared, never drawn: it may be gone
    int lastBlend_ = -1;
    bool damageClipped_ = false;
    SDL_Rect damageClip_{};
    blit::Box ownClip_;  // the clip in force for our own drawing
    blit::Target own_;
    bool sdlQueued_ = false;
    bool scaledCopies_ = false;
    bool preparing_ = false;
    Uint64 prepareUntil_ = 0;
    // Seconds a pixel of a scaled copy made ahead, alone and in bands on the threads: measured
    // on the build machine to start with, then as the copies go.
    static constexpr double kFirstCopyCost[2] = {7e-9, 4.5e-9};
    double copyCost_[2] = {kFirstCopyCost[0], kFirstCopyCost[1]};
    // Picture's pixels stamp, source rectangle (x, y, w, h), drawn size (w, h).
    using ScaledKey = std::tuple<uint64_t, int, int, int, int, int, int>;
    struct Scaled {
        TexturePtr texture;
        size_t bytes = 0;
        uint64_t lastFrame = 0;
    };
    std::map<ScaledKey, Scaled> scaled_;
    // The size each picture (pixels stamp, source rectangle) was last drawn at, and whether
    // that changed from the frame before.
    using PictureKey = std::tuple<uint64_t, int, int, int, int>;
    struct DrawnSize {
        int w = 0, h = 0;
        uint64_t frame = 0;
        bool resizing = false;
    };
    std::map<PictureKey, DrawnSize> sizes_;
    size_t scaledBytes_ = 0;
    uint64_t frame_ = 0;
};

}  // namespace plat
