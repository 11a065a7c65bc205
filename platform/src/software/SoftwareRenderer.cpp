#include "SoftwareRenderer.h"

#include <algorithm>

namespace plat {

namespace {

// Scaled copies not drawn for this many frames drawn go, and all of them together stay within
// the budget (those of the frame just shown excepted). Every picture on the screen is drawn in
// every frame drawn, so a copy left out of a few frames is of a picture gone or grown: a
// particle growing through its life leaves one a size, and at half a second they kept 5 MB.
constexpr uint64_t kScaledKeepFrames = 8;
constexpr size_t kScaledBudget = size_t{12} << 20;
constexpr int kScaledLargestSide = 4096;

// A texture's locked pixels (of `rect`) as a surface over them, for SDL's surface calls.
SurfacePtr lockedSurface(SDL_Texture* texture, const SDL_Rect* rect, int w, int h) {
    Uint32 format = 0;
    int access = 0;
    if (SDL_QueryTexture(texture, &format, &access, nullptr, nullptr) != 0 || access != SDL_TEXTUREACCESS_STREAMING ||
        SDL_BYTESPERPIXEL(format) != 4)
        return nullptr;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, rect, &pixels, &pitch) != 0) return nullptr;
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, pitch, format));
    if (!s) SDL_UnlockTexture(texture);
    return s;
}

}  // namespace

// Takes a scene's walk and makes the scaled copies its pictures need; draws nothing.
class SoftwareRenderer::Preparer : public eng::Renderer {
public:
    explicit Preparer(SoftwareRenderer& owner) : owner_(owner) {}
    void drawTexture(const eng::Texture& texture, const eng::Vec2 (&corners)[4], eng::Color4B modulate,
                     eng::BlendMode) override {
        owner_.prepareOne(texture, corners, modulate);
    }
    void drawTriangles(const eng::Texture*, std::span<const eng::Vertex>, eng::BlendMode) override {}
    void fillRect(const eng::Rect&, eng::Color4B) override {}
    void pushClip(const eng::Rect&) override {}
    void popClip() override {}
    eng::Vec2 pixelsPerUnit() const override { return owner_.pixelsPerUnit(); }
    bool beginCapture(int, int) override { return false; }
    void endCapture() override {}
    bool saveCapture(const std::string&) override { return false; }

private:
    SoftwareRenderer& owner_;
};

SoftwareRenderer::SoftwareRenderer(RendererPtr renderer, std::function<eng::Size()> worldSize)
    : SdlRenderer(std::move(renderer), std::move(worldSize)) {
    context()->readable = true;
}

SoftwareRenderer::~SoftwareRenderer() { scaled_.clear(); }

void SoftwareRenderer::setDamageClip(const SDL_Rect* rect) {
    damageClipped_ = rect != nullptr;
    if (rect) damageClip_ = *rect;
    if (!capturing()) applyClip();
}

bool SoftwareRenderer::scaledPlace(const Copy& c, SDL_Rect& at, SDL_Rect& from) const {
    // The software renderer's own rounding of the place, so the copy lands where the scaled
    // picture would have.
    at = {static_cast<int>(c.dst.x), static_cast<int>(c.dst.y), static_cast<int>(c.dst.w), static_cast<int>(c.dst.h)};
    int tw = 0, th = 0;
    SDL_QueryTexture(c.texture, nullptr, nullptr, &tw, &th);
    from = c.from ? *c.from : SDL_Rect{0, 0, tw, th};
    return at.w > 0 && at.h > 0 && (at.w != from.w || at.h != from.h);
}

void SoftwareRenderer::copyAligned(const Copy& c) {
    SDL_Rect at{}, from{};
    if (capturing() || !c.picture || !scaledPlace(c, at, from)) {
        SdlRenderer::copyAligned(c);
        return;
    }
    // A picture wholly outside the window (the level strip's pictures beyond its edges) draws
    // nothing, and needs no scaled copy kept for it.
    if (!onOutput(at)) return;
    // A picture whose size changes from frame to frame gets a copy for this frame alone: a
    // copy kept at each size would be made to be thrown away.
    TexturePtr once;
    SDL_Texture* copy = nullptr;
    if (resizing(*c.picture, from, at)) {
        once = makeCopy(c.texture, from, at.w, at.h);
        copy = once.get();
    } else {
        copy = scaledCopy(*c.picture, c.texture, from, at.w, at.h);
    }
    if (!copy) {
        SdlRenderer::copyAligned(c);
        return;
    }
    applyBlend(copy, c.blend, c.opaque);
    SDL_SetTextureColorMod(copy, c.modulate.r, c.modulate.g, c.modulate.b);
    SDL_SetTextureAlphaMod(copy, c.modulate.a);
    SDL_RenderCopyEx(renderer_.get(), copy, nullptr, &at, 0, nullptr, static_cast<SDL_RendererFlip>(c.flip));
}

bool SoftwareRenderer::onOutput(const SDL_Rect& at) const {
    const SDL_Rect output{0, 0, outputWidth(), outputHeight()};
    return SDL_HasIntersection(&at, &output) == SDL_TRUE;
}

TexturePtr SoftwareRenderer::makeCopy(SDL_Texture* texture, const SDL_Rect& from, int w, int h) {
    if (w > kScaledLargestSide || h > kScaledLargestSide || from.w <= 0 || from.h <= 0) return nullptr;
    Uint32 format = 0;
    if (SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) != 0) return nullptr;
    TexturePtr copy(SDL_CreateTexture(renderer_.get(), format, SDL_TEXTUREACCESS_STREAMING, w, h));
    if (!copy) return nullptr;
    SurfacePtr src = lockedSurface(texture, &from, from.w, from.h);
    if (!src) return nullptr;
    SurfacePtr dst = lockedSurface(copy.get(), nullptr, w, h);
    const bool ok = dst && SDL_SoftStretchLinear(src.get(), nullptr, dst.get(), nullptr) == 0;
    if (dst) SDL_UnlockTexture(copy.get());
    SDL_UnlockTexture(texture);
    return ok ? std::move(copy) : nullptr;
}

SDL_Texture* SoftwareRenderer::scaledCopy(const SdlTexture& owner, SDL_Texture* texture, const SDL_Rect& from, int w,
                                          int h) {
    const ScaledKey key{owner.pixelsStamp(), from.x, from.y, from.w, from.h, w, h};
    if (auto it = scaled_.find(key); it != scaled_.end()) {
        it->second.lastFrame = frame_;
        return it->second.texture.get();
    }
    TexturePtr copy = makeCopy(texture, from, w, h);
    if (!copy) return nullptr;
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    scaledBytes_ += bytes;
    Scaled& made = scaled_[key];
    made = {std::move(copy), bytes, frame_};
    return made.texture.get();
}

bool SoftwareRenderer::resizing(const SdlTexture& owner, const SDL_Rect& from, const SDL_Rect& at) {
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

void SoftwareRenderer::frameShown() {
    ++frame_;
    std::erase_if(sizes_, [this](const auto& s) { return s.second.frame + 2 < frame_; });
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

void SoftwareRenderer::prepare(eng::Scene& scene, double seconds) {
    if (seconds <= 0) return;
    prepareTime_ = TimeBudget(seconds);
    Preparer preparer(*this);
    scene.visit(preparer, eng::Affine{});
}

void SoftwareRenderer::prepareOne(const eng::Texture& texture, const eng::Vec2 (&corners)[4], eng::Color4B modulate) {
    if (modulate.a == 0 || prepareTime_.left() < 0) return;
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
    const SDL_Rect regionRect = region ? SDL_Rect{region->x(), region->y(), region->getWidth(), region->getHeight()}
                                       : SDL_Rect{};
    const Copy c{tex, region ? &regionRect : nullptr, owner, dst, 0, modulate, eng::BlendMode::Alpha, false};
    SDL_Rect at{}, from{};
    if (!scaledPlace(c, at, from) || !onOutput(at)) return;
    // A copy that would run past the time left waits for a later frame. What a copy costs is
    // what the last ones took a pixel (its fresh memory faulted in is as much again as the
    // scaling on some machines): a slow one counts at once, a quick one halves the excess. A
    // copy put off brings the cost an eighth of the way back to the first guess, so that one
    // copy slowed by something else cannot put off every copy after it.
    const Uint64 now = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const double left = std::max(0.0, prepareTime_.left());
    const long pixels = static_cast<long>(at.w) * at.h;
    if (static_cast<double>(pixels) * copyCost_ > left) {
        copyCost_ -= std::max(0.0, copyCost_ - kFirstCopyCost) / 8;
        return;
    }
    const size_t before = scaledBytes_;
    scaledCopy(*owner, tex, from, at.w, at.h);
    if (scaledBytes_ == before || pixels < (1L << 16)) return;  // none made, or too small to tell
    const double took = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq / static_cast<double>(pixels);
    copyCost_ = std::max(took, (copyCost_ + took) / 2);
}

}  // namespace plat
