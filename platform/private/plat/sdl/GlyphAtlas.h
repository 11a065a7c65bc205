#pragma once
// The glyph pictures of every font, packed onto a few shared pages as they are first drawn, so
// that a label's letters (and, in a pass of their own, its shadows) come from one texture and
// the renderer draws a whole label, often a whole screen of text, in one batch.
//
// Bounded: a page starts small and doubles in area up to its largest side; when the last page is full
// a new one is started, and beyond the most pages the page used longest ago is let go. Fonts
// then forget the glyphs that were on it (they are rendered again when next asked for), while
// labels that still show them keep that page alive through their regions until they go.

#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "eng/Resources.h"
#include "plat/Skyline.h"
#include "plat/sdl/Owned.h"
#include "plat/sdl/SdlTexture.h"

namespace plat {

// A page's first and largest side in pixels, and how many pages the atlas packs into.
struct GlyphAtlasLimits {
    int firstSide = 256;
    int largestSide = 1024;
    int mostPages = 2;
};

class GlyphAtlas {
public:
    using Limits = GlyphAtlasLimits;
    // Whoever keeps regions of the pages by name (a font's glyph cache): told when a page goes.
    class User {
    public:
        virtual ~User() = default;
        virtual void forgetPage(const eng::Texture& page) = 0;
    };

    explicit GlyphAtlas(Limits limits = {}) : limits_(limits) {}
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Copies an RGBA picture onto a page. Null when it is larger than a page can ever be:
    // the caller then gives it a texture of its own.
    std::shared_ptr<eng::TextureRegion> add(const std::string& name, SDL_Surface* rgba);
    // The region was used again: its page is the last to be let go.
    void touch(const eng::TextureRegion& region);

    void attach(User* user) { users_.push_back(user); }
    void detach(User* user);

    size_t pageCount() const { return pages_.size(); }
    int pagesStarted() const { return started_; }
    const Limits& limits() const { return limits_; }

private:
    struct Page {
        std::shared_ptr<SdlTexture> texture;
        plat::Skyline skyline;  // what of the page is taken
        unsigned long lastUse = 0;
    };
    Page* startPage();
    void letGoOldest();

    Limits limits_;
    std::vector<Page> pages_;  // the last one takes new glyphs
    std::vector<User*> users_;
    unsigned long uses_ = 0;
    int started_ = 0;
};

}  // namespace plat
