#include "eng/Resources.h"

#include "eng/Engine.h"

namespace eng {

std::shared_ptr<Texture> TextureCache::get(const std::string& file) {
    if (auto it = textures_.find(file); it != textures_.end()) return it->second;
    std::shared_ptr<Texture> tex = engine_.loader().loadTexture(file);
    if (!tex) {
        engine_.reportMissing(file, "picture missing or unreadable");
        tex = engine_.loader().makePlaceholderTexture(file);
        if (!tex) tex = std::make_shared<Texture>(file, 64, 64);
        tex->markPlaceholder();
    }
    textures_[file] = tex;
    return tex;
}

}  // namespace eng
