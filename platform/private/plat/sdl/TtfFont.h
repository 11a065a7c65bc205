#pragma once
// A TrueType font at one size through SDL_ttf. Glyphs are rendered white (the label tints
// them), each as a picture covering the font's whole line height, so glyphs drawn at the pen
// share one baseline. Glyphs and their shadows are regions of the glyph atlas the font is given
// (fonts share one, so text of any size comes from the same pages); the font keeps them until
// the atlas lets their page go.

#include <map>
#include <memory>
#include <string>
#include <utility>

#include <SDL_ttf.h>

#include "eng/Resources.h"
#include "plat/sdl/GlyphAtlas.h"
#include "plat/sdl/Owned.h"

namespace plat {

class TtfFont : public eng::Font, private GlyphAtlas::User {
public:
    // Null when the file is missing or not a font. Without an atlas, the font has one of its own.
    static std::shared_ptr<TtfFont> open(const std::string& path, float size,
                                         std::shared_ptr<GlyphAtlas> atlas = nullptr);
    TtfFont(FontPtr font, std::string name, std::shared_ptr<GlyphAtlas> atlas);
    ~TtfFont() override;
    TtfFont(const TtfFont&) = delete;
    TtfFont& operator=(const TtfFont&) = delete;

    eng::Glyph glyph(char32_t c) override;
    std::shared_ptr<eng::Texture> shadowGlyph(char32_t c, int blur) override;
    float kerning(char32_t left, char32_t right) override;
    bool prepare() override;
    float lineHeight() const override { return lineHeight_; }
    float ascent() const override { return ascent_; }

    // Glyphs kept (pictures, blanks and shadows), for the tests of the bound.
    size_t cachedGlyphs() const { return glyphs_.size() + shadows_.size(); }

private:
    void forgetPage(const eng::Texture& page) override;
    // The glyph in white, a colour bitmap scaled to the line (and then says so); null if none.
    SurfacePtr render(char32_t c, bool* scaledToLine = nullptr);
    // A picture of its own or a region of the atlas.
    std::shared_ptr<eng::Texture> store(const std::string& name, SurfacePtr rgba);

    FontPtr font_;
    std::string name_;
    int prepared_ = 0;  // the parts prepare() has done
    float lineHeight_;
    float ascent_;
    std::map<char32_t, eng::Glyph> glyphs_;
    std::map<std::pair<char32_t, int>, std::shared_ptr<eng::Texture>> shadows_;
    std::shared_ptr<GlyphAtlas> atlas_;
};

// Softens the alpha of an RGBA surface in place with a box blur of `radius` pixels (two passes),
// and makes its colour white.
void blurAlphaWhite(SDL_Surface* rgba, int radius);

}  // namespace plat
