#pragma once
// A TrueType font at one size through SDL_ttf. Glyphs are rendered white (the label tints
// them), each as a picture covering the font's whole line height, so glyphs drawn at the pen
// share one baseline. Glyphs and their shadows are cached.

#include <map>
#include <memory>
#include <string>
#include <utility>

#include <SDL_ttf.h>

#include "eng/Resources.h"
#include "plat/sdl/Owned.h"

namespace plat {

class TtfFont : public eng::Font {
public:
    // Null when the file is missing or not a font.
    static std::shared_ptr<TtfFont> open(const std::string& path, float size);
    TtfFont(FontPtr font, std::string name);
    TtfFont(const TtfFont&) = delete;
    TtfFont& operator=(const TtfFont&) = delete;

    const eng::Glyph& glyph(char32_t c) override;
    std::shared_ptr<eng::Texture> shadowGlyph(char32_t c, int blur) override;
    float kerning(char32_t left, char32_t right) override;
    float lineHeight() const override { return lineHeight_; }
    float ascent() const override { return ascent_; }

private:
    FontPtr font_;
    std::string name_;
    float lineHeight_;
    float ascent_;
    std::map<char32_t, eng::Glyph> glyphs_;
    std::map<std::pair<char32_t, int>, std::shared_ptr<eng::Texture>> shadows_;
};

// Softens the alpha of an RGBA surface in place with a box blur of `radius` pixels (two passes),
// and makes its colour white.
void blurAlphaWhite(SDL_Surface* rgba, int radius);

}  // namespace plat
