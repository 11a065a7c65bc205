#include "plat/sdl/TtfFont.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "plat/sdl/SdlTexture.h"

namespace plat {

namespace {

// Blanks and other glyphs without a picture cost a few bytes each, but text of arbitrary code
// points would keep adding them: past this many glyphs the blanks are dropped (they are cheap
// to measure again). Glyphs with pictures are bounded by the atlas, which drops them with
// their page.
constexpr size_t kMostGlyphs = 4096;

}  // namespace

std::shared_ptr<TtfFont> TtfFont::open(const std::string& path, float size, std::shared_ptr<GlyphAtlas> atlas) {
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    const int pt = std::max(1, static_cast<int>(std::lround(size)));
    FontPtr f(TTF_OpenFont(path.c_str(), pt));
    if (!f) return nullptr;
    // A file that opens but has no usable outline (a broken font) gives no height.
    if (TTF_FontHeight(f.get()) <= 0) return nullptr;
    return std::make_shared<TtfFont>(std::move(f), path + "@" + std::to_string(pt), std::move(atlas));
}

TtfFont::TtfFont(FontPtr font, std::string name, std::shared_ptr<GlyphAtlas> atlas)
    : font_(std::move(font)),
      name_(std::move(name)),
      lineHeight_(static_cast<float>(TTF_FontHeight(font_.get()))),
      ascent_(static_cast<float>(TTF_FontAscent(font_.get()))),
      atlas_(atlas ? std::move(atlas) : std::make_shared<GlyphAtlas>()) {
    atlas_->attach(this);
}

TtfFont::~TtfFont() { atlas_->detach(this); }

void TtfFont::forgetPage(const eng::Texture& page) {
    auto onPage = [&page](const std::shared_ptr<eng::Texture>& t) {
        const auto* r = dynamic_cast<const eng::TextureRegion*>(t.get());
        return r && &r->page() == &page;
    };
    std::erase_if(glyphs_, [&](const auto& e) { return onPage(e.second.texture); });
    std::erase_if(shadows_, [&](const auto& e) { return onPage(e.second); });
}

std::shared_ptr<eng::Texture> TtfFont::store(const std::string& name, SurfacePtr rgba) {
    if (!rgba) return nullptr;
    if (auto region = atlas_->add(name, rgba.get())) return region;
    // Larger than a page: a picture of its own.
    return SdlTexture::fromSurface(name, std::move(rgba));
}

SurfacePtr TtfFont::render(char32_t c, bool* scaledToLine) {
    SurfacePtr s(TTF_RenderGlyph32_Blended(font_.get(), static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255}));
    if (s && s->h > 0 && s->h != static_cast<int>(lineHeight_) && s->h > lineHeight_ * 1.5f) {
        // Colour bitmaps come at their one fixed size; scale them to the line.
        const float k = lineHeight_ / static_cast<float>(s->h);
        SurfacePtr scaled(SDL_CreateRGBSurfaceWithFormat(
            0, std::max(1, static_cast<int>(std::lround(static_cast<float>(s->w) * k))),
            static_cast<int>(lineHeight_), 32, SDL_PIXELFORMAT_RGBA32));
        if (scaled) {
            SDL_SetSurfaceBlendMode(s.get(), SDL_BLENDMODE_NONE);
            SDL_BlitScaled(s.get(), nullptr, scaled.get(), nullptr);
            if (scaledToLine) *scaledToLine = true;
        }
        s = std::move(scaled);
    }
    return s;
}

eng::Glyph TtfFont::glyph(char32_t c) {
    if (auto it = glyphs_.find(c); it != glyphs_.end()) {
        if (auto* r = dynamic_cast<const eng::TextureRegion*>(it->second.texture.get())) atlas_->touch(*r);
        return it->second;
    }
    if (glyphs_.size() >= kMostGlyphs) std::erase_if(glyphs_, [](const auto& e) { return !e.second.texture; });
    eng::Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    const auto cp = static_cast<Uint32>(c);
    if (TTF_GlyphMetrics32(font_.get(), cp, &minx, &maxx, &miny, &maxy, &advance) == 0) {
        g.advance = static_cast<float>(advance);
    } else {
        g.advance = lineHeight_ / 2;
    }
    g.size = {g.advance, lineHeight_};
    const bool blank = c == U' ' || c == U'\t' || maxx <= minx;
    if (!blank) {
        bool scaled = false;
        SurfacePtr s = render(c, &scaled);
        if (s && scaled) g.advance = static_cast<float>(s->w);  // a colour bitmap: its own width
        if (auto tex = store(name_ + "#" + std::to_string(cp), std::move(s))) {
            g.size = tex->getSize();
            g.texture = std::move(tex);
        }
    }
    // A picture of its own is larger than a page: kept by its letters only, never here.
    if (g.texture && !dynamic_cast<const eng::TextureRegion*>(g.texture.get())) return g;
    return glyphs_.emplace(c, std::move(g)).first->second;
}

std::shared_ptr<eng::Texture> TtfFont::shadowGlyph(char32_t c, int blur) {
    const auto key = std::make_pair(c, blur);
    if (auto it = shadows_.find(key); it != shadows_.end()) {
        if (auto* r = dynamic_cast<const eng::TextureRegion*>(it->second.get())) atlas_->touch(*r);
        return it->second;
    }
    if (shadows_.size() >= kMostGlyphs) std::erase_if(shadows_, [](const auto& e) { return !e.second; });
    std::shared_ptr<eng::Texture> out;
    const eng::Glyph g = glyph(c);
    // Made from the glyph rendered again: the atlas keeps no copy of its pixels once uploaded.
    if (g.texture) {
        if (SurfacePtr s = render(c)) {
            SurfacePtr rgba(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_RGBA32, 0));
            blurAlphaWhite(rgba.get(), blur);
            out = store(g.texture->getName() + "~" + std::to_string(blur), std::move(rgba));
        }
    }
    if (!out || dynamic_cast<const eng::TextureRegion*>(out.get())) shadows_[key] = out;
    return out;
}

bool TtfFont::prepare() {
    // FreeType readies a size when it loads its first glyph (its hinting programs run then), reads
    // the kerning on the first pair, and its rasteriser starts with the first glyph drawn: each
    // a few milliseconds in a browser's page. SDL_ttf keeps what it loads; the glyph drawn here
    // is dropped, and the atlas never sees it.
    switch (prepared_++) {
        case 0: {
            int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
            TTF_GlyphMetrics32(font_.get(), 'a', &minx, &maxx, &miny, &maxy, &advance);
            return true;
        }
        case 1: TTF_GetFontKerningSizeGlyphs32(font_.get(), 'A', 'V'); return true;
        case 2: {
            SurfacePtr drawn(TTF_RenderGlyph32_Blended(font_.get(), 'a', SDL_Color{255, 255, 255, 255}));
            return false;
        }
        default: prepared_ = 3; return false;
    }
}

float TtfFont::kerning(char32_t left, char32_t right) {
    return static_cast<float>(
        TTF_GetFontKerningSizeGlyphs32(font_.get(), static_cast<Uint32>(left), static_cast<Uint32>(right)));
}

void blurAlphaWhite(SDL_Surface* rgba, int radius) {
    if (!rgba || SDL_LockSurface(rgba) != 0) return;
    const int w = rgba->w, h = rgba->h;
    auto* px = static_cast<Uint8*>(rgba->pixels);
    const int pitch = rgba->pitch;
    std::vector<int> alpha(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) alpha[static_cast<size_t>(y * w + x)] = px[y * pitch + x * 4 + 3];
    if (radius > 0) {
        std::vector<int> tmp(alpha.size());
        // One running-sum pass along `lines` runs of `length` values; outside counts as clear.
        auto pass = [radius](const std::vector<int>& in, std::vector<int>& out, int lines, int length,
                             auto at) {
            const int span = 2 * radius + 1;
            for (int line = 0; line < lines; ++line) {
                int sum = 0;
                for (int i = -radius; i < length + radius; ++i) {
                    if (i + radius < length) sum += in[at(line, i + radius)];
                    if (i - radius - 1 >= 0 && i - radius - 1 < length) sum -= in[at(line, i - radius - 1)];
                    if (i >= 0 && i < length) out[at(line, i)] = sum / span;
                }
            }
        };
        pass(alpha, tmp, h, w, [w](int y, int x) { return static_cast<size_t>(y * w + x); });
        pass(tmp, alpha, w, h, [w](int x, int y) { return static_cast<size_t>(y * w + x); });
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Uint8* p = px + y * pitch + x * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<Uint8>(alpha[static_cast<size_t>(y * w + x)]);
        }
    SDL_UnlockSurface(rgba);
}

}  // namespace plat
