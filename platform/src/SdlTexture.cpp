#include "plat/sdl/SdlTexture.h"

#include <algorithm>
#include <atomic>
#include <cstdint>


namespace plat {

bool allOpaque(SDL_Surface* pixels) {
    if (!pixels || SDL_MUSTLOCK(pixels) || pixels->format->BytesPerPixel != 4) return false;
    // A row's pixels ANDed together keep a full alpha only if every one has it: a loop the
    // compiler makes four or eight pixels a step, where a test a pixel is a branch a pixel.
    const uint32_t alpha = pixels->format->Amask;
    if (alpha == 0) return false;
    for (int y = 0; y < pixels->h; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch);
        uint32_t all = ~0u;
        for (int x = 0; x < pixels->w; ++x) all &= row[x];
        if ((all & alpha) != alpha) return false;
    }
    return true;
}

namespace {

// Every change of a renderer copy's pixels gets a number never given before, so that what was
// made from those pixels (a scaled copy) is known to be out of date, even for a picture made
// later at the same address.
uint64_t nextStamp() {
    static std::atomic<uint64_t> stamps{0};
    return ++stamps;
}

// A copy the renderer can be asked for its pixels again (see RenderContext::readable): kept in
// the order of a window's own pixels (ARGB), which SDL's software blitters copy fastest.
constexpr Uint32 kReadableFormat = SDL_PIXELFORMAT_ARGB8888;

// Writes pixels of `format` into a rectangle of the renderer's copy, whose own format a
// readable copy's is (a plain copy when the two agree: a picture decoded in that order).
void put(SDL_Texture* texture, const SDL_Rect& rect, const void* pixels, int pitch, Uint32 format, bool readable) {
    if (!readable) {
        SDL_UpdateTexture(texture, &rect, pixels, pitch);
        return;
    }
    void* to = nullptr;
    int toPitch = 0;
    if (SDL_LockTexture(texture, &rect, &to, &toPitch) != 0) return;
    SDL_ConvertPixels(rect.w, rect.h, format, pixels, pitch, kReadableFormat, to, toPitch);
    SDL_UnlockTexture(texture);
}

void put(SDL_Texture* texture, const SDL_Rect& rect, const SDL_Surface& from, int fromX, int fromY, bool readable) {
    const auto* pixels = static_cast<const Uint8*>(from.pixels) + fromY * from.pitch + fromX * 4;
    put(texture, rect, pixels, from.pitch, from.format->format, readable);
}

// A renderer copy of `width` x `height` for pixels of `format`, its pixels still to be put in.
SDL_Texture* emptyCopy(const RenderContext& context, int width, int height, Uint32 format) {
    return context.readable
               ? SDL_CreateTexture(context.renderer, kReadableFormat, SDL_TEXTUREACCESS_STREAMING, width, height)
               : SDL_CreateTexture(context.renderer, format, SDL_TEXTUREACCESS_STATIC, width, height);
}

SDL_Texture* readableCopy(const RenderContext& context, SDL_Surface* pixels) {
    SDL_Texture* t = emptyCopy(context, pixels->w, pixels->h, pixels->format->format);
    if (t) put(t, {0, 0, pixels->w, pixels->h}, *pixels, 0, 0, true);
    return t;
}

bool readable(const std::weak_ptr<RenderContext>& context) {
    const auto c = context.lock();
    return c && c->readable;
}

}  // namespace

Uint32 uploadFormat(const RenderContext& context) {
    return context.readable ? kReadableFormat : static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32);
}

std::shared_ptr<SdlTexture> SdlTexture::fromSurface(std::string name, SurfacePtr surface) {
    if (!surface) return nullptr;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32)
        surface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!surface) return nullptr;
    return std::make_shared<SdlTexture>(std::move(name), std::move(surface));
}

SdlTexture::SdlTexture(std::string name, SurfacePtr rgba)
    : eng::Texture(std::move(name), rgba ? rgba->w : 0, rgba ? rgba->h : 0), surface_(std::move(rgba)) {}

SdlTexture::SdlTexture(std::string name, int width, int height, std::shared_ptr<PendingPixels> job,
                       Replacement replacement)
    : eng::Texture(std::move(name), width, height),
      job_(std::move(job)),
      replacement_(std::move(replacement)) {}

bool SdlTexture::decoded() const { return !job_ || job_->done(); }

void SdlTexture::finishDecode() {
    if (!job_) return;
    std::string why;
    surface_ = job_->take(&why);
    if (surface_) decodedOpacity_ = job_->opacity();
    job_.reset();
    if (!surface_ && replacement_) surface_ = replacement_(why, getWidth(), getHeight());
    replacement_ = nullptr;
}

void SdlTexture::findOpacity() {
    using Opacity = PendingPixels::Opacity;
    opaque_ = decodedOpacity_ == Opacity::unknown ? allOpaque(surface_.get()) : decodedOpacity_ == Opacity::opaque;
}

SDL_Surface* SdlTexture::surface() {
    finishDecode();
    return surface_.get();
}

SdlTexture::~SdlTexture() { dropTexture(); }

void SdlTexture::dropTexture() {
    // A GPU copy whose renderer is gone was freed with it: let go of it without freeing it again.
    const auto context = context_.lock();
    if (texture_ && !context) static_cast<void>(texture_.release());
    if (texture_ && context->deferDestroy) context->letGo.push_back(std::move(texture_));
    texture_.reset();
    touched();
}

void SdlTexture::touched() { stamp_ = nextStamp(); }

std::shared_ptr<SdlTexture> SdlTexture::page(std::string name, int width, int height, int largest) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!s) return nullptr;
    SDL_FillRect(s.get(), nullptr, 0);
    auto t = std::make_shared<SdlTexture>(std::move(name), std::move(s));
    t->largest_ = largest;
    return t;
}

void SdlTexture::write(SDL_Surface* rgba, int x, int y) {
    if (!rgba) return;
    decodedOpacity_ = PendingPixels::Opacity::unknown;  // the decoded pixels are not all there is now
    const SDL_Rect written{x, y, rgba->w, rgba->h};
    if (!surface_) {
        // Only the renderer's copy is left: write into that (lost with its renderer, as every
        // picture's copy is).
        if (texture_ && context_.lock() && SDL_LockSurface(rgba) == 0) {
            put(texture_.get(), written, *rgba, 0, 0, readable(context_));
            SDL_UnlockSurface(rgba);
            touched();
        }
        return;
    }
    SDL_Rect to = written;
    SDL_SetSurfaceBlendMode(rgba, SDL_BLENDMODE_NONE);  // copy the alpha, do not blend it in
    SDL_BlitSurface(rgba, nullptr, surface_.get(), &to);
    if (dirty_.w == 0)
        dirty_ = written;
    else
        SDL_UnionRect(&dirty_, &written, &dirty_);
}

bool SdlTexture::grow(int width, int height) {
    if (!surface_ || width > largest_ || height > largest_) return false;
    SurfacePtr bigger(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!bigger) return false;
    SDL_FillRect(bigger.get(), nullptr, 0);
    SDL_SetSurfaceBlendMode(surface_.get(), SDL_BLENDMODE_NONE);
    SDL_BlitSurface(surface_.get(), nullptr, bigger.get(), nullptr);
    surface_ = std::move(bigger);
    setSize(width, height);
    resized_ = true;
    return true;
}

bool SdlTexture::atLargest() const { return largest_ > 0 && getWidth() >= largest_ && getHeight() >= largest_; }

SDL_Texture* SdlTexture::textureFor(const std::shared_ptr<RenderContext>& context) {
    if (auto current = context_.lock(); current == context && texture_ && !resized_) {
        if (partlyUp()) uploadRows(surface_->h);  // drawn before its last band
        if (dirty_.w > 0 && surface_) {
            put(texture_.get(), dirty_, *surface_, dirty_.x, dirty_.y, current->readable);
            touched();
        }
        dirty_ = {0, 0, 0, 0};
        if (atLargest()) surface_.reset();
        return texture_.get();
    }
    resized_ = false;
    dirty_ = {0, 0, 0, 0};
    dropTexture();
    context_ = context;
    finishDecode();
    if (!context || !surface_) return nullptr;
    if (context->gpu || context->readable) findOpacity();
    texture_.reset(context->readable ? readableCopy(*context, surface_.get())
                                     : SDL_CreateTextureFromSurface(context->renderer, surface_.get()));
    touched();
    if (texture_) {
        dress();
        uploadedRows_ = surface_->h;
        // A page that can still grow keeps its pixels to grow from.
        if (!keepPixels_ && (largest_ == 0 || atLargest())) surface_.reset();
    }
    return texture_.get();
}

void SdlTexture::dress() {
    SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_BLEND);
    // Pictures are drawn scaled to the window's pixels (a high-DPI one too): filter them
    // smoothly, whatever the global hint says.
    SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeLinear);
}

void SdlTexture::uploadRows(int rows) {
    rows = std::min(rows, surface_->h - uploadedRows_);
    const SDL_Rect band{0, uploadedRows_, surface_->w, rows};
    put(texture_.get(), band, *surface_, 0, uploadedRows_, readable(context_));
    uploadedRows_ += rows;
    touched();
    if (!partlyUp() && !keepPixels_) surface_.reset();
}

bool SdlTexture::uploadSome(const std::shared_ptr<RenderContext>& context, size_t bytes) {
    if (largest_ > 0) {  // a page that grows goes up whole
        textureFor(context);
        return true;
    }
    if (!(texture_ && context_.lock() == context)) {
        dropTexture();
        context_ = context;
        finishDecode();
        uploadedRows_ = 0;
        if (!context || !surface_) return true;
        if (context->gpu || context->readable) findOpacity();
        texture_.reset(emptyCopy(*context, surface_->w, surface_->h, surface_->format->format));
        touched();
        if (!texture_) return true;  // drawn, it tries again whole
        dress();
    }
    if (partlyUp()) uploadRows(static_cast<int>(std::max<size_t>(1, bytes / static_cast<size_t>(surface_->pitch))));
    return !partlyUp();
}

}  // namespace plat
