#pragma once
// Drawing without a GPU: SDL's software renderer on the window's own pixels, which it keeps from
// frame to frame, so that a frame is drawn again only inside the rectangles that changed (see
// SoftwareFrames.cpp). Every pixel is SDL's work: its blitters copy, blend and tint, its
// triangles draw what is turned, and SDL_SoftStretchLinear scales.
//
// A scaled picture is drawn from a copy scaled once to the size it is drawn at, copied one to
// one: SDL scales a picture again in every draw, and clipped to a rectangle it starts its
// scaling on other source pixels, so the part of a picture drawn again in a damaged rectangle
// would not match the rest of it. A copy is the same pixels whatever the clip. The copies are
// kept within a budget, and a picture whose size changes from frame to frame gets a copy made
// for that frame alone.

#include <map>
#include <tuple>

#include "eng/Scene.h"
#include "plat/sdl/SdlRenderer.h"
#include "plat/sdl/TimeBudget.h"

namespace plat {

class SoftwareRenderer : public SdlRenderer {
public:
    // As SdlRenderer's; the pictures uploaded from now on keep their pixels readable, to be
    // scaled from.
    SoftwareRenderer(RendererPtr renderer, std::function<eng::Size()> worldSize);
    ~SoftwareRenderer() override;

    // Every drawing, clears and clips included, stays inside the rectangle set here (none: the
    // whole output). Captures are not limited by it.
    void setDamageClip(const SDL_Rect* rect);
    // Makes the scaled copies `scene` would need, for at most `seconds`, drawing nothing: a
    // scene still hidden by a fade gets its copies ready over the frames before it shows.
    void prepare(eng::Scene& scene, double seconds);
    // Once a frame is out: copies not drawn for a while, or beyond the budget, go.
    void frameShown();
    size_t scaledCopyBytes() const { return scaledBytes_; }

protected:
    void copyAligned(const Copy& copy) override;
    const SDL_Rect* outerClip() const override { return damageClipped_ ? &damageClip_ : nullptr; }

private:
    class Preparer;
    // Where a scaled copy of the picture goes and what of it is scaled; false when nothing is
    // to be scaled.
    bool scaledPlace(const Copy& c, SDL_Rect& at, SDL_Rect& from) const;
    // Whether a picture placed at `at` shows any of itself in the window.
    bool onOutput(const SDL_Rect& at) const;
    // The copy of `from` scaled to w x h: kept (made now if need be), or, with `keep` false,
    // made for this draw alone into `once`. Null when it cannot be made.
    SDL_Texture* scaledCopy(const SdlTexture& owner, SDL_Texture* texture, const SDL_Rect& from, int w, int h);
    TexturePtr makeCopy(SDL_Texture* texture, const SDL_Rect& from, int w, int h);
    // The picture is drawn at another size than in the frame before, with no copy at this one.
    bool resizing(const SdlTexture& owner, const SDL_Rect& from, const SDL_Rect& at);
    void prepareOne(const eng::Texture& texture, const eng::Vec2 (&corners)[4], eng::Color4B modulate);

    bool damageClipped_ = false;
    SDL_Rect damageClip_{};
    TimeBudget prepareTime_;
    // Seconds a pixel of a scaled copy made ahead: measured on the build machine to start with,
    // then as the copies go.
    static constexpr double kFirstCopyCost = 7e-9;
    double copyCost_ = kFirstCopyCost;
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
