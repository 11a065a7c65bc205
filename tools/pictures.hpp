#pragma once

#include "catalogue.hpp"
#include "paint.hpp"

#include <string>

namespace zuva::bake {

struct Fonts {
    Emoji& emoji;
    TextFont& text;
};

// Draws one picture of the catalogue into a file; throws on an unknown recipe.
void bakePicture(const Asset& asset, const std::string& path, Fonts& fonts);

// Parses "1F34E" as a code point.
unsigned codepoint(const std::string& hexText);

} // namespace zuva::bake
