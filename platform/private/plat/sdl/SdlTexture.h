#pragma once
// A picture the SDL renderer draws: decoded pixels (RGBA) until a renderer makes its own copy
// on first use, then only that copy, so a picture is never held twice. A picture whose pixels
// are read again later (a font's glyphs, which make their shadows) keeps them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "eng/Resources.h"
#include "plat/sdl/Owned.h"

namespace plat {

// Shared by a renderer with the textures it uploaded; once it is gone the textures know their
// GPU copies went with it.
struct RenderContext {
    SDL_Renderer* renderer = nullptr;  // the renderer's own, lent
    bool gpu = false;  // not SDL's software renderer
    // Copies made so that their pixels can be read back (streaming: on the software renderer
    // that is the copy itself), for a renderer that makes scaled copies of them.
    bool readable = false;
    // Renderer copies let go of while a frame is made wait here, to be destroyed after its
    // present (SdlRenderer::destroyLetGo): a GL that keeps its textures in the process's memory
    // takes 2-3 ms to give back a scene's large pages, which the frame is then spared. Off
    // (headless): destroyed at once.
    bool deferDestroy = false;
    std::vector<TexturePtr> letGo;
};

// The order of a picture's pixels that goes up to `context`'s renderer as it is: what a picture
// decoded off the loop is best given in, so that its upload only copies.
Uint32 uploadFormat(const RenderContext& context);

// Pixels still being made (a picture decoding on a worker): whether they are there yet, and
// them, waited for (or made now) when they are wanted before.
class PendingPixels {
public:
    virtual ~PendingPixels() = default;
    virtual bool done() const = 0;
    // The RGBA pixels, or null with *why set.
    virtual SurfacePtr take(std::string* why) = 0;
    // Whether every pixel taken is opaque, where the thread that made them has looked
    // (a whole picture's scan is milliseconds the upload on the loop is spared).
    enum class Opacity { unknown, opaque, seeThrough };
    virtual Opacity opacity() const { return Opacity::unknown; }
};

// Whether every pixel of a 32-bit surface with alpha is opaque.
bool allOpaque(SDL_Surface* pixels);

class SdlTexture : public eng::Texture {
public:
    // What a picture that failed to decode shows instead (the caller reports it).
    using Replacement = std::function<SurfacePtr(const std::string& why, int width, int height)>;
    // Takes the surface (any format; kept as RGBA). Null when the surface is null. A picture
    // decoding (the constructor with a job) may come in RGBA or in its renderer's
    // uploadFormat().
    static std::shared_ptr<SdlTexture> fromSurface(std::string name, SurfacePtr surface);
    SdlTexture(std::string name, SurfacePtr rgba);
    // A picture of a known size whose pixels are still decoding on a worker.
    SdlTexture(std::string name, int width, int height, std::shared_ptr<PendingPixels> job, Replacement replacement);
    ~SdlTexture() override;
    SdlTexture(const SdlTexture&) = delete;
    SdlTexture& operator=(const SdlTexture&) = delete;

    // The decoded pixels (waiting for the decode if need be), still the texture's; null once a
    // renderer holds the only copy.
    SDL_Surface* surface();
    bool decoding() const { return job_ != nullptr; }
    bool decoded() const;
    // A page for many small pictures (an atlas): transparent, written into and grown in place
    // up to `largest` a side. Its pixels are kept while it can still grow and until the
    // renderer holds them (grown, it is uploaded whole); a page at its largest is then only
    // the renderer's copy, and what is written into it goes straight there.
    static std::shared_ptr<SdlTexture> page(std::string name, int width, int height, int largest);
    // Copies an RGBA picture in with its top-left corner at (x, y); it must fit.
    void write(SDL_Surface* rgba, int x, int y);
    // Makes the page larger, keeping what it holds where it is; false once it is at its largest.
    bool grow(int width, int height);
    // Every pixel fully covered (known once uploaded to a GPU renderer, or to one that keeps
    // scaled copies): such a picture needs no blending, which spares a GPU (or a software
    // renderer) reading back what is under it.
    bool opaque() const { return opaque_; }
    void keepPixels() { keepPixels_ = true; }
    // The GPU copy for this renderer, made now if needed and still the texture's; null when the
    // upload failed.
    SDL_Texture* textureFor(const std::shared_ptr<RenderContext>& context);
    // Uploads the next band of at most `bytes` of a decoded picture's pixels to this renderer's
    // copy; true once the whole picture is up (or cannot go up). A large picture (an atlas
    // page) thus goes up over several frames instead of stopping one.
    bool uploadSome(const std::shared_ptr<RenderContext>& context, size_t bytes);
    // Decoding, or part way up: what uploadSome() has still to do.
    bool pendingUpload() const { return job_ != nullptr || partlyUp(); }
    // Changes whenever the renderer copy's pixels may have changed; never the same for two
    // pictures.
    uint64_t pixelsStamp() const { return stamp_; }

private:
    bool partlyUp() const { return texture_ && surface_ && uploadedRows_ < surface_->h; }
    void uploadRows(int rows);
    void dress();
    void finishDecode();
    void findOpacity();
    void dropTexture();
    void touched();
    bool atLargest() const;

    SurfacePtr surface_;
    std::shared_ptr<PendingPixels> job_;
    Replacement replacement_;
    TexturePtr texture_;
    bool keepPixels_ = false;
    int uploadedRows_ = 0;  // of a picture going up in bands
    SDL_Rect dirty_{0, 0, 0, 0};  // written since the last upload
    bool resized_ = false;
    int largest_ = 0;  // a page's largest side; 0 for other pictures
    bool opaque_ = false;
    PendingPixels::Opacity decodedOpacity_ = PendingPixels::Opacity::unknown;
    uint64_t stamp_ = 0;
    std::weak_ptr<RenderContext> context_;
};

}  // namespace plat
