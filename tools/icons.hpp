// The game's icon for the desktop's menus and the window: the orange "Z" of the title over a
// glossy button of the home screen, in the baker's own drawing.
#pragma once

#include "paint.hpp"

#include <string>

namespace zuva::bake {

// Writes DIR/hicolor/{48x48,128x128,256x256}/apps/NAME.png and DIR/hicolor/scalable/apps/NAME.svg.
void bakeIcons(const std::string& dir, const std::string& name, const TextFont& text);

} // namespace zuva::bake
