// The drawing of a window that keeps its pixels (SDL's software renderer on the window's own
// surface): scaled copies of pictures made once, drawn one to one, and our own drawing straight
// into the window's pixels.

#include <algorithm>
#include <cmath>

#include "plat/sdl/SdlRenderer.h"

namespace plat {

namespace {

// How our own drawing lays a picture on, as SDL's software renderer blends: premultiplied
// pictures as straight alpha (it knows only the fixed modes), opaque ones copied.
blit::Mode ownMode(eng::BlendMode blend, bool opaque) {
    if (blend == eng::BlendMode::Opaque || (blend == eng::BlendMode::Alpha && opaque)) return blit::Mode::Replace;
    if (blend == eng::BlendMode::Additive) return blit::Mode::Add;
    return blit::Mode::Blend;
}

// Scaled copies not drawn for this many frames go, and all of them together stay within the
// budget (those of the frame just shown excepted).
constexpr uint64_t kScaledKeepFrames = 30;
constexpr size_t kScaledBudget = size_t{12} << 20;
constexpr int kScaledLargestSide = 4096;

SDL_Rect regionRect(const eng::TextureRegion& region) {
    return {region.x(), region.y(), region.getWidth(), region.getHeight()};
}

}  // namespace

const blit::Target* SdlRenderer::ownTarget() {
    if (!scaledCopies_ || capturing() || preparing_) return nullptr;
    SDL_Window* window = SDL_RenderGetWindow(renderer_.get());
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface || surface->w != outputW_ || surface->h != outputH_ || SDL_MUSTLOCK(surface) ||
        (surface->format->format != SDL_PIXELFORMAT_RGB888 && surface->format->format != SDL_PIXELFORMAT_ARGB8888))
        return nullptr;
    if (sdlQueued_) {
        // What SDL was given before goes down first: the drawing order holds.
        SDL_RenderFlush(renderer_.get());
        sdlQueued_ = false;
    }
    own_ = {static_cast<uint32_t*>(surface->pixels), surface->pitch / 4, surface->w, surface->h};
    return &own_;
}

bool SdlRenderer::lockOwn(SDL_Texture* texture, const SDL_Rect* from, blit::Source& src) {
    Uint32 format = 0;
    int access = 0, tw = 0, th = 0;
    if (SDL_QueryTexture(texture, &format, &access, &tw, &th) != 0 || access != SDL_TEXTUREACCESS_STREAMING ||
        format != SDL_PIXELFORMAT_ARGB8888)
        return false;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, from, &pixels, &pitch) != 0) return false;
    src = {static_cast<const uint32_t*>(pixels), pitch / 4, from ? from->w : tw, from ? from->h : th};
    return true;
}

bool SdlRenderer::drawOwn(SDL_Texture* texture, const SDL_Rect* from, const SDL_Rect& at, eng::Color4B modulate,
                          eng::BlendMode blend, bool opaque, int flip) {
    const blit::Target* target = ownTarget();
    blit::Source src;
    if (!target || !lockOwn(texture, from, src)) return false;
    const bool scaling = at.w != src.width || at.h != src.height;
    const blit::Mode mode = ownMode(blend, opaque);
    const blit::Tint tint{modulate.r, modulate.g, modulate.b, modulate.a};
    const bool flipX = (flip & SDL_FLIP_HORIZONTAL) != 0, flipY = (flip & SDL_FLIP_VERTICAL) != 0;
    if (scaling)
        blit::scaled(src, *target, {at.x, at.y, at.x + at.w, at.y + at.h}, ownClip_, tint, mode, flipX, flipY);
    else
        blit::copy(src, *target, at.x, at.y, ownClip_, tint, mode, flipX, flipY);
    SDL_UnlockTexture(texture);
    return true;
}

bool SdlRenderer::trianglesOwn(SDL_Texture* texture, const SDL_Rect* from, std::span<const raster::Vertex> vertices,
                               eng::BlendMode blend, bool opaque) {
    const blit::Target* target = ownTarget();
    blit::Source src;
    if (!target || (texture && !lockOwn(texture, from, src))) return false;
    raster::triangles(vertices.data(), vertices.size(), texture ? &src : nullptr, *target, ownClip_,
                      ownMode(blend, opaque));
    if (texture) SDL_UnlockTexture(texture);
    return true;
}

void SdlRenderer::fillOwn(const SDL_Rect& rect, eng::Color4B color) {
    const blit::Target* target = ownTarget();
    if (!target) return;
    blit::fill(*target, {rect.x, rect.y, rect.x + rect.w, rect.y + rect.h}, ownClip_, {color.r, color.g, color.b, color.a},
               color.a == 255 ? blit::Mode::Replace : blit::Mode::Blend);
}

void SdlRenderer::setScaledCopies(bool on) {
    scaledCopies_ = on;
    context_->readable = on;  // for the pictures uploaded from now on
    if (!on) {
        scaled_.clear();
        sizes_.clear();
        scaledBytes_ = 0;
    }
}

SDL_Texture* SdlRenderer::scaledCopy(const SdlTexture& owner, SDL_Texture* texture, const SDL_Rect& src, int w, int h) {
    const ScaledKey key{owner.pixelsStamp(), src.x, src.y, src.w, src.h, w, h};
    if (auto it = scaled_.find(key); it != scaled_.end()) {
        it->second.lastFrame = frame_;
        return it->second.texture.get();
    }
    if (w > kScaledLargestSide || h > kScaledLargestSide || src.w <= 0 || src.h <= 0) return nullptr;
    Uint32 format = 0;
    int access = 0;
    if (SDL_QueryTexture(texture, &format, &access, nullptr, nullptr) != 0 || access != SDL_TEXTUREACCESS_STREAMING ||
        SDL_BYTESPERPIXEL(format) != 4)
        return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, &src, &pixels, &pitch) != 0) return nullptr;
    TexturePtr copy(SDL_CreateTexture(renderer_.get(), format, SDL_TEXTUREACCESS_STREAMING, w, h));
    bool ok = false;
    if (copy) {
        void* out = nullptr;
        int outPitch = 0;
        if (SDL_LockTexture(copy.get(), nullptr, &out, &outPitch) == 0) {
            // A large picture (a backdrop, a zoomed card) is scaled in bands on a few threads,
            // so that the frame that first shows it is not held up.
            blit::scale({static_cast<const uint32_t*>(pixels), pitch / 4, src.w, src.h},
                        {static_cast<uint32_t*>(out), outPitch / 4, w, h});
            ok = true;
            SDL_UnlockTexture(copy.get());
        }
    }
    SDL_UnlockTexture(texture);
    if (!ok) return nullptr;
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    scaledBytes_ += bytes;
    Scaled& made = scaled_[key];
    made = {std::move(copy), bytes, frame_};
    return made.texture.get();
}

bool SdlRenderer::resizing(const SdlTexture& owner, const SDL_Rect& from, const SDL_Rect& at) {
    const PictureKey key{owner.pixelsStamp(), from.x, from.y, from.w, from.h};
    if (scaled_.count({owner.pixelsStamp(), from.x, from.y, from.w, from.h, at.w, at.h})) return false;
    auto [it, fresh] = sizes_.try_emplace(key);
    DrawnSize& seen = it->second;
    if (fresh || seen.frame != frame_) {
        // The first time this frame: drawn at another size in the frame before.
        seen.resizing = !fresh && seen.frame + 1 == frame_ && (seen.w != at.w || seen.h != at.h);
        seen = {at.w, at.h, frame_, seen.resizing};
    }
    return seen.resizing;
}

void SdlRenderer::frameShown() {
    ++frame_;
    for (auto it = sizes_.begin(); it != sizes_.end();) {
        if (it->second.frame + 2 < frame_)
            it = sizes_.erase(it);
        else
            ++it;
    }
    if (scaled_.empty()) return;
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        if (it->second.lastFrame + kScaledKeepFrames < frame_) {
            scaledBytes_ -= it->second.bytes;
            it = scaled_.erase(it);
        } else {
            ++it;
        }
    }
    if (scaledBytes_ <= kScaledBudget) return;
    std::vector<std::map<ScaledKey, Scaled>::iterator> byAge;
    for (auto it = scaled_.begin(); it != scaled_.end(); ++it)
        if (it->second.lastFrame + 1 < frame_) byAge.push_back(it);
    std::sort(byAge.begin(), byAge.end(), [](auto a, auto b) { return a->second.lastFrame < b->second.lastFrame; });
    for (auto it : byAge) {
        if (scaledBytes_ <= kScaledBudget) break;
        scaledBytes_ -= it->second.bytes;
        scaled_.erase(it);
    }
}

bool SdlRenderer::scaledPlace(SDL_Texture* texture, const eng::TextureRegion* region, const SDL_FRect& dst,
                              SDL_Rect& at, SDL_Rect& from) const {
    // The software renderer's own rounding of the place, so the copy lands where the scaled
    // picture would have.
    at = {static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w), static_cast<int>(dst.h)};
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    from = region ? regionRect(*region) : SDL_Rect{0, 0, tw, th};
    return at.w > 0 && at.h > 0 && (at.w != from.w || at.h != from.h);
}

void SdlRenderer::setPreparing(bool on, double seconds) {
    preparing_ = on && scaledCopies_ && !capturing();
    prepareUntil_ = SDL_GetPerformanceCounter() + static_cast<Uint64>(seconds * static_cast<double>(SDL_GetPerformanceFrequency()));
    if (!on) applyClip();
}

void SdlRenderer::prepare(const eng::Texture& texture, const eng::Vec2 (&corners)[4], eng::Color4B modulate) {
    if (modulate.a == 0 || SDL_GetPerformanceCounter() > prepareUntil_) return;
    const auto* region = dynamic_cast<const eng::TextureRegion*>(&texture);
    const eng::Texture& source = region ? region->page() : texture;
    const auto* owner = dynamic_cast<const SdlTexture*>(&source);
    // A picture still decoding or going up is left to its uploads: making it ready here would
    // stop this frame instead.
    if (!owner || owner->pendingUpload()) return;
    updateMapping();
    const SDL_FPoint bl = toPixel(corners[0]), br = toPixel(corners[1]), tr = toPixel(corners[2]),
                     tl = toPixel(corners[3]);
    SDL_FRect dst{};
    if (!alignedRect(bl, br, tr, tl, dst) || forceGeometry_) return;
    SDL_Texture* tex = sdlTexture(source);
    if (!tex) return;
    SDL_Rect at{}, from{};
    if (!scaledPlace(tex, region, dst, at, from)) return;
    // A copy that would run past the time left waits for a later frame. What a copy costs is
    // what the last ones took a pixel (its fresh memory faulted in is as much again as the
    // scaling on some machines): a slow one counts at once, a quick one halves the excess. A
    // copy put off brings the cost an eighth of the way back to the first guess, so that one
    // copy slowed by something else cannot put off every copy after it.
    const Uint64 now = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const double left = static_cast<double>(prepareUntil_ - std::min(prepareUntil_, now)) / freq;
    const long pixels = static_cast<long>(at.w) * at.h;
    const int kind = blit::bands(at.h, pixels) > 1 ? 1 : 0;
    double& perPixel = copyCost_[kind];
    if (static_cast<double>(pixels) * perPixel > left) {
        perPixel -= std::max(0.0, perPixel - kFirstCopyCost[kind]) / 8;
        return;
    }
    const size_t before = scaledBytes_;
    scaledCopy(*owner, tex, from, at.w, at.h);
    if (scaledBytes_ == before || pixels < (1L << 16)) return;  // none made, or too small to tell
    const double took = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq / static_cast<double>(pixels);
    perPixel = std::max(took, (perPixel + took) / 2);
}

}  // namespace plat
