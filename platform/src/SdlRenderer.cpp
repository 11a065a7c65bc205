#include "plat/sdl/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "eng/Engine.h"
#include "plat/sdl/PngFile.h"
#include "plat/sdl/TimeBudget.h"

namespace plat {

namespace {

SDL_Color toSdl(eng::Color4B c) { return {c.r, c.g, c.b, c.a}; }

// The picture for textures that have no pixels of their own (made by the engine or a test):
// a magenta and grey checker nobody can miss.
std::shared_ptr<SdlTexture> makeChecker() {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32));
    if (!s) return nullptr;
    for (int y = 0; y < 16; ++y) {
        // The pitch is in bytes and the pointer steps in 32-bit pixels, hence the division by 4.
        auto* row = static_cast<Uint32*>(s->pixels) + y * s->pitch / 4;
        for (int x = 0; x < 16; ++x) {
            // Cells are 4 pixels wide and high: x 5, y 0 gives 1 + 0, odd, so grey; x 5, y 4 gives
            // 1 + 1, even, so magenta.
            const bool on = ((x / 4) + (y / 4)) % 2 == 0;
            row[x] = on ? SDL_MapRGBA(s->format, 255, 0, 255, 255) : SDL_MapRGBA(s->format, 128, 128, 128, 255);
        }
    }
    return SdlTexture::fromSurface("placeholder", std::move(s));
}

// In pixels: corners that went through float scaling may differ by this little and still count as
// one straight edge.
constexpr float kAlignEps = 1e-3f;

// The rectangle of its page a region is.
SDL_Rect regionRect(const eng::TextureRegion& region) {
    return {region.x(), region.y(), region.getWidth(), region.getHeight()};
}

}  // namespace

// The rectangle of a quad given by its corners in pixels (bottom left, bottom right, top right,
// top left); true when the quad is that rectangle (axis-aligned, flips included).
bool SdlRenderer::alignedRect(SDL_FPoint bl, SDL_FPoint br, SDL_FPoint tr, SDL_FPoint tl, SDL_FRect& rect) {
    rect = {std::min(bl.x, br.x), std::min(bl.y, tl.y), std::fabs(br.x - bl.x), std::fabs(bl.y - tl.y)};
    return std::fabs(bl.y - br.y) < kAlignEps && std::fabs(tl.y - tr.y) < kAlignEps &&
           std::fabs(bl.x - tl.x) < kAlignEps && std::fabs(br.x - tr.x) < kAlignEps;
}

SdlRenderer::SdlRenderer(RendererPtr renderer, std::function<eng::Size()> worldSize)
    : renderer_(std::move(renderer)),
      context_(std::make_shared<RenderContext>()),
      worldSize_(std::move(worldSize)) {
    premultiplied_ = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                                SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                                SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    context_->renderer = renderer_.get();
    refreshOutputSize();
    SDL_RendererInfo info{};
    context_->gpu = SDL_GetRendererInfo(renderer_.get(), &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
}

SdlRenderer::~SdlRenderer() {
    captureTexture_.reset();
    capture_.reset();
    placeholder_.reset();
    context_->letGo.clear();
    // Textures still alive elsewhere learn that their GPU copies go with the renderer.
    context_.reset();
    renderer_.reset();
}

void SdlRenderer::destroyLetGo(double budget) {
    std::vector<TexturePtr>& letGo = context_->letGo;
    const TimeBudget time(budget);
    while (!letGo.empty()) {
        letGo.pop_back();
        if (time.spent()) break;
    }
}

void SdlRenderer::refreshOutputSize() {
    if (SDL_GetRendererOutputSize(renderer_.get(), &outputW_, &outputH_) != 0) outputW_ = outputH_ = 0;
    const eng::Rect a = eng::landscapeArea({static_cast<float>(outputW_), static_cast<float>(outputH_)});
    area_ = {static_cast<int>(a.minX()), static_cast<int>(a.minY()), static_cast<int>(a.size.width),
             static_cast<int>(a.size.height)};
    if (!capturing()) applyClip();
}

void SdlRenderer::updateMapping() {
    if (capturing()) return;  // a capture maps one to one, set when it began
    const eng::Size world = worldSize_ ? worldSize_() : eng::Size{};
    target_.width = static_cast<float>(area_.w);
    target_.height = static_cast<float>(area_.h);
    target_.x = static_cast<float>(area_.x);
    target_.y = static_cast<float>(area_.y);
    target_.scaleX = world.width > 0 ? target_.width / world.width : 1;
    target_.scaleY = world.height > 0 ? target_.height / world.height : 1;
}

eng::Vec2 SdlRenderer::pixelsPerUnit() const {
    if (capturing()) return {target_.scaleX, target_.scaleY};
    // What updateMapping() will set for the window, read now: a sprite asks before it draws.
    const eng::Size world = worldSize_ ? worldSize_() : eng::Size{};
    return {world.width > 0 ? static_cast<float>(area_.w) / world.width : 1,
            world.height > 0 ? static_cast<float>(area_.h) / world.height : 1};
}

SDL_FPoint SdlRenderer::toPixel(eng::Vec2 p) const {
    return {target_.x + p.x * target_.scaleX, target_.y + target_.height - p.y * target_.scaleY};
}

SDL_Texture* SdlRenderer::sdlTexture(const eng::Texture& texture) {
    // Only our own textures carry pixels; anything else shows the checker.
    auto* own = dynamic_cast<const SdlTexture*>(&texture);
    if (!own) {
        // Made at the first need and kept; if making it fails, the next such draw tries again.
        if (!placeholder_) placeholder_ = makeChecker();
        if (!placeholder_) return nullptr;
        return placeholder_->textureFor(context_);
    }
    return const_cast<SdlTexture*>(own)->textureFor(context_);
}

void SdlRenderer::count(SDL_Texture* texture, int blend) {
    ++counts_.calls;
    // A batch starts when the texture or the blend code differs from the call before: textures A,
    // A, B, A with one blend make 4 calls and 3 batches. The order of drawing decides, not what
    // SDL merges.
    if (counts_.batches == 0 || texture != lastTexture_ || blend != lastBlend_) ++counts_.batches;
    lastTexture_ = texture;
    lastBlend_ = blend;
}

// Sets the mode on the texture or, without one, on the renderer, where SDL's untextured geometry
// takes it from. SDL keeps these modes between draws, so they are set anew before a picture or
// triangles go down.
void SdlRenderer::applyBlend(SDL_Texture* texture, eng::BlendMode blend, bool opaque) {
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    switch (blend) {
        // With full alpha everywhere, blending would give the source colour anyway, so a plain
        // copy does the same without reading the destination.
        case eng::BlendMode::Alpha: mode = opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND; break;
        case eng::BlendMode::Additive: mode = SDL_BLENDMODE_ADD; break;
        case eng::BlendMode::Opaque: mode = SDL_BLENDMODE_NONE; break;
        case eng::BlendMode::Premultiplied: mode = premultipliedWorks_ ? premultiplied_ : SDL_BLENDMODE_BLEND; break;
    }
    if (texture) {
        if (SDL_SetTextureBlendMode(texture, mode) != 0 && blend == eng::BlendMode::Premultiplied) {
            // The software renderer knows only the fixed modes; straight alpha is the nearest.
            premultipliedWorks_ = false;
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        }
    } else if (SDL_SetRenderDrawBlendMode(renderer_.get(), mode) != 0) {
        SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_BLEND);
    }
}

void SdlRenderer::drawTexture(const eng::Texture& texture, const eng::Vec2 (&corners)[4], eng::Color4B modulate,
                              eng::BlendMode blend) {
    if (clippedOut_ || modulate.a == 0) return;
    // A region of an atlas page draws that rectangle of the page.
    const auto* region = dynamic_cast<const eng::TextureRegion*>(&texture);
    const eng::Texture& source = region ? region->page() : texture;
    SDL_Texture* tex = sdlTexture(source);
    if (!tex) return;
    updateMapping();
    const SDL_FPoint bl = toPixel(corners[0]), br = toPixel(corners[1]), tr = toPixel(corners[2]),
                     tl = toPixel(corners[3]);
    const auto* own = region ? nullptr : dynamic_cast<const SdlTexture*>(&texture);
    const bool opaque = own && own->opaque() && modulate.a == 255;
    applyBlend(tex, blend, opaque);
    count(tex, static_cast<int>(blend) + (opaque ? 10 : 0));

    SDL_FRect dst{};
    const bool aligned = alignedRect(bl, br, tr, tl, dst);
    if (aligned && !forceGeometry_) {
        int flip = SDL_FLIP_NONE;
        if (br.x < bl.x) flip |= SDL_FLIP_HORIZONTAL;
        if (tl.y > bl.y) flip |= SDL_FLIP_VERTICAL;
        if (dst.w <= 0 || dst.h <= 0) return;
        SDL_Rect src{};
        if (region) src = regionRect(*region);
        copyAligned({tex, region ? &src : nullptr, dynamic_cast<const SdlTexture*>(&source), dst, flip, modulate, blend,
                     opaque});
        return;
    }
    // Geometry takes the modulation from the vertices; the texture's own must be neutral.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    const SDL_Color c = toSdl(modulate);
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (region && source.getWidth() > 0 && source.getHeight() > 0) {
        const float pw = static_cast<float>(source.getWidth()), ph = static_cast<float>(source.getHeight());
        u0 = static_cast<float>(region->x()) / pw;
        v0 = static_cast<float>(region->y()) / ph;
        u1 = static_cast<float>(region->x() + region->getWidth()) / pw;
        v1 = static_cast<float>(region->y() + region->getHeight()) / ph;
    }
    const SDL_Vertex v[4] = {{bl, c, {u0, v1}}, {br, c, {u1, v1}}, {tr, c, {u1, v0}}, {tl, c, {u0, v0}}};
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_.get(), tex, v, 4, indices, 6);
}

void SdlRenderer::copyAligned(const Copy& c) {
    SDL_SetTextureColorMod(c.texture, c.modulate.r, c.modulate.g, c.modulate.b);
    SDL_SetTextureAlphaMod(c.texture, c.modulate.a);
    SDL_RenderCopyExF(renderer_.get(), c.texture, c.from, &c.dst, 0, nullptr, static_cast<SDL_RendererFlip>(c.flip));
}

void SdlRenderer::drawTriangles(const eng::Texture* texture, std::span<const eng::Vertex> vertices,
                                eng::BlendMode blend) {
    if (clippedOut_ || vertices.size() < 3) return;
    const auto* region = dynamic_cast<const eng::TextureRegion*>(texture);
    const eng::Texture* source = region ? &region->page() : texture;
    SDL_Texture* tex = source ? sdlTexture(*source) : nullptr;
    if (texture && !tex) return;
    updateMapping();
    applyBlend(tex, blend);
    count(tex, static_cast<int>(blend));
    if (tex) {
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
    scratch_.clear();
    scratch_.reserve(vertices.size());
    // Texture coordinates over a region are over that rectangle of its page.
    float u0 = 0, v0 = 0, du = 1, dv = 1;
    if (region && source->getWidth() > 0 && source->getHeight() > 0) {
        const float pw = static_cast<float>(source->getWidth()), ph = static_cast<float>(source->getHeight());
        u0 = static_cast<float>(region->x()) / pw;
        v0 = static_cast<float>(region->y()) / ph;
        du = static_cast<float>(region->getWidth()) / pw;
        dv = static_cast<float>(region->getHeight()) / ph;
    }
    for (const eng::Vertex& v : vertices)
        scratch_.push_back({toPixel(v.position), toSdl(v.color), {u0 + v.uv.x * du, v0 + v.uv.y * dv}});
    const int count = static_cast<int>(scratch_.size() / 3 * 3);
    SDL_RenderGeometry(renderer_.get(), tex, scratch_.data(), count, nullptr, 0);
}

void SdlRenderer::fillRect(const eng::Rect& rect, eng::Color4B color) {
    if (clippedOut_ || color.a == 0) return;
    updateMapping();
    const SDL_FPoint lo = toPixel({rect.minX(), rect.maxY()});
    const SDL_FPoint hi = toPixel({rect.maxX(), rect.minY()});
    const SDL_FRect r{std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y)};
    count(nullptr, color.a == 255 ? -2 : -3);
    SDL_SetRenderDrawBlendMode(renderer_.get(), color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_.get(), color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(renderer_.get(), &r);
}

void SdlRenderer::clear(eng::Color4B color, const eng::Rect& whole) {
    if (!capturing() && clips_.empty() && !outerClip() && banded()) {
        // The bands are black whatever the scene clears to; the scene's colour fills its area.
        SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
        SDL_RenderClear(renderer_.get());
        fillRect(whole, color);
        return;
    }
    if (!clips_.empty() || capturing() || outerClip()) {
        // Inside a clip or a capture only the rectangle is meant; SDL's clear ignores clips.
        fillRect(whole, color);
        return;
    }
    SDL_SetRenderDrawColor(renderer_.get(), color.r, color.g, color.b, color.a);
    SDL_RenderClear(renderer_.get());
}

void SdlRenderer::applyClip() {
    clippedOut_ = false;
    const SDL_Rect* outer = capturing() ? nullptr : outerClip();
    // A tall output draws into its band only: nothing of the game lands in the black bands.
    SDL_Rect inArea{};
    if (!capturing() && banded()) {
        if (!outer) {
            inArea = area_;
        } else if (!SDL_IntersectRect(outer, &area_, &inArea)) {
            inArea = {area_.x, area_.y, 0, 0};
        }
        outer = &inArea;
    }
    Clip c{outer ? *outer : SDL_Rect{}, outer && (outer->w <= 0 || outer->h <= 0)};
    if (!clips_.empty()) {
        c = clips_.back();
        if (outer && !c.empty && !SDL_IntersectRect(&c.rect, outer, &c.rect)) c.empty = true;
    } else if (!outer) {
        SDL_RenderSetClipRect(renderer_.get(), nullptr);
        return;
    }
    // SDL reads an empty clip rectangle as "no clipping", so nothing-visible is ours to track.
    clippedOut_ = c.empty;
    if (!c.empty) SDL_RenderSetClipRect(renderer_.get(), &c.rect);
}

void SdlRenderer::pushClip(const eng::Rect& rect) {
    updateMapping();
    const SDL_FPoint lo = toPixel({rect.minX(), rect.maxY()});
    const SDL_FPoint hi = toPixel({rect.maxX(), rect.minY()});
    const int x0 = static_cast<int>(std::lround(std::min(lo.x, hi.x)));
    const int x1 = static_cast<int>(std::lround(std::max(lo.x, hi.x)));
    const int y0 = static_cast<int>(std::lround(std::min(lo.y, hi.y)));
    const int y1 = static_cast<int>(std::lround(std::max(lo.y, hi.y)));
    Clip c{{x0, y0, x1 - x0, y1 - y0}, x1 <= x0 || y1 <= y0};
    if (!clips_.empty()) {
        const Clip& outer = clips_.back();
        SDL_Rect both;
        if (outer.empty || c.empty || !SDL_IntersectRect(&outer.rect, &c.rect, &both)) {
            c.empty = true;
        } else {
            c.rect = both;
        }
    }
    clips_.push_back(c);
    applyClip();
}

void SdlRenderer::popClip() {
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

bool SdlRenderer::beginCapture(int width, int height) {
    if (capturing() || width <= 0 || height <= 0) return false;
    captureTexture_.reset(
        SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height));
    if (!captureTexture_) return false;
    if (SDL_SetRenderTarget(renderer_.get(), captureTexture_.get()) != 0) {
        captureTexture_.reset();
        return false;
    }
    savedClips_.swap(clips_);
    clips_.clear();
    applyClip();
    target_ = {static_cast<float>(width), static_cast<float>(height), 1, 1};
    SDL_SetRenderDrawBlendMode(renderer_.get(), SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 0);
    SDL_RenderClear(renderer_.get());
    return true;
}

void SdlRenderer::endCapture() {
    if (!capturing()) return;
    // Taken from target_ while it still describes the capture; updateMapping() at the end
    // overwrites it.
    const int w = static_cast<int>(target_.width), h = static_cast<int>(target_.height);
    SurfacePtr pic(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    // Has to happen before the target is switched back, because SDL reads from the current target.
    // A failed read leaves capture_ empty, and saveCapture() then returns false.
    if (pic && SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_RGBA32, pic->pixels, pic->pitch) != 0)
        pic.reset();
    capture_ = std::move(pic);
    // Back to the window first, so that the texture is no longer the target when it is released.
    SDL_SetRenderTarget(renderer_.get(), nullptr);
    captureTexture_.reset();
    clips_.swap(savedClips_);
    savedClips_.clear();
    // Needed after the swap: it puts the window's own clip, and any damage set meanwhile, in force
    // again.
    applyClip();
    updateMapping();
}

bool SdlRenderer::saveCapture(const std::string& pngPath) {
    std::string why;
    // Without a picture it fails silently; a failed write logs its reason. The capture is kept
    // either way, so it can be saved again.
    if (!capture_) return false;
    if (savePng(capture_.get(), pngPath, &why)) return true;
    eng::Engine::current().log("capture: " + why);  // the reason; the engine then says what it skips
    return false;
}

SurfacePtr SdlRenderer::readOutput() {
    SurfacePtr pic(SDL_CreateRGBSurfaceWithFormat(0, outputW_, outputH_, 32, SDL_PIXELFORMAT_RGBA32));
    if (pic && SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_RGBA32, pic->pixels, pic->pitch) != 0)
        pic.reset();
    return pic;
}

}  // namespace plat
