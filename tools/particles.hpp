#pragma once

#include <string>

namespace zuva::bake {

// Writes a particle-designer property list for one of the presets (glow, bubbles, butterflies,
// sparkles, burst, leaves, twinkles) that draws the given texture file.
void writeParticles(const std::string& preset, const std::string& texture, const std::string& path);

} // namespace zuva::bake
