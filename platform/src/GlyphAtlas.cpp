/*
 * Packs small pictures into shared texture pages, so that many glyphs can be drawn from few
 * textures. A new picture goes into the newest page, which grows until it reaches the largest
 * side; then another page is started, and at the page limit the least recently used one is dropped
 * first. Adding and touching both stamp a page from one rising counter, which decides that age.
 * The registered users are told of a dropped page, so that they can forget what they hold on it.
 */
#include "plat/sdl/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

// The picture with a border of one pixel that repeats its edge: a smooth (linear) filter
// reaching past the picture's edge then reads what it would read at the edge of a texture of
// its own, never the neighbour's pixels.
SurfacePtr withBorder(SDL_Surface* rgba) {
    const int w = rgba->w + 2, h = rgba->h + 2;
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!out) return nullptr;
    SDL_FillRect(out.get(), nullptr, 0);
    // Without blending the alpha values are copied as they are, not mixed into the transparent
    // fill.
    SDL_SetSurfaceBlendMode(rgba, SDL_BLENDMODE_NONE);
    SDL_Rect at{1, 1, rgba->w, rgba->h};
    SDL_BlitSurface(rgba, nullptr, out.get(), &at);
    auto* px = static_cast<Uint8*>(out->pixels);
    const int pitch = out->pitch;
    // Rows come before columns: the column pass below then copies from border rows already filled,
    // which gives the four corners their colour too.
    std::memcpy(px, px + pitch, static_cast<size_t>(w) * 4);
    std::memcpy(px + (h - 1) * pitch, px + (h - 2) * pitch, static_cast<size_t>(w) * 4);
    for (int y = 0; y < h; ++y) {
        Uint8* row = px + y * pitch;
        std::memcpy(row, row + 4, 4);
        std::memcpy(row + (w - 1) * 4, row + (w - 2) * 4, 4);
    }
    return out;
}

}  // namespace

GlyphAtlas::Page* GlyphAtlas::startPage() {
    auto texture = SdlTexture::page("glyphs#" + std::to_string(started_), limits_.firstSide, limits_.firstSide,
                                    limits_.largestSide);
    if (!texture) return nullptr;
    ++started_;
    pages_.push_back({std::move(texture), {}, ++uses_});
    return &pages_.back();
}

void GlyphAtlas::letGoOldest() {
    if (pages_.empty()) return;
    auto oldest = std::min_element(pages_.begin(), pages_.end(),
                                   [](const Page& a, const Page& b) { return a.lastUse < b.lastUse; });
    // Holds the texture past the erase, so that the users are handed a live object to compare
    // with.
    const std::shared_ptr<SdlTexture> gone = oldest->texture;
    pages_.erase(oldest);
    for (User* u : users_) u->forgetPage(*gone);
}

std::shared_ptr<eng::TextureRegion> GlyphAtlas::add(const std::string& name, SDL_Surface* rgba) {
    if (!rgba || rgba->w <= 0 || rgba->h <= 0) return nullptr;
    const int w = rgba->w + 2, h = rgba->h + 2;
    if (w > limits_.largestSide || h > limits_.largestSide) return nullptr;
    Page* page = pages_.empty() ? startPage() : &pages_.back();
    SDL_Point at{};
    while (page) {
        const int width = page->texture->getWidth(), height = page->texture->getHeight();
        page->skyline.widen(width);
        if (const auto spot = page->skyline.place(w, h, height)) {
            at = {spot->x, spot->y};
            break;
        }
        if (height < limits_.largestSide) {
            // Twice the area each step, wider first: a page stays near what its glyphs need.
            const int wider = std::min(width * 2, limits_.largestSide);
            // A square page gets wider, any other gets taller: 256x256 becomes 512x256, then
            // 512x512, while the limit allows it.
            const bool widen = width == height && wider > width;
            const int taller = std::min(height * 2, limits_.largestSide);
            if (!page->texture->grow(widen ? wider : width, widen ? height : taller)) return nullptr;
            continue;
        }
        if (static_cast<int>(pages_.size()) >= limits_.mostPages) letGoOldest();
        page = startPage();
    }
    if (!page) return nullptr;
    const SurfacePtr bordered = withBorder(rgba);
    if (!bordered) return nullptr;
    page->texture->write(bordered.get(), at.x, at.y);
    page->lastUse = ++uses_;
    // The region leaves the border out: a 10x12 picture placed at 0,0 takes 12x14 pixels, and its
    // region starts at 1,1.
    return std::make_shared<eng::TextureRegion>(name, page->texture, at.x + 1, at.y + 1, rgba->w, rgba->h);
}

void GlyphAtlas::touch(const eng::TextureRegion& region) {
    for (Page& p : pages_)
        if (p.texture.get() == &region.page()) p.lastUse = ++uses_;
}

void GlyphAtlas::detach(User* user) { users_.erase(std::remove(users_.begin(), users_.end(), user), users_.end()); }

}  // namespace plat
