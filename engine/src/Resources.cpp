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

void TextureCache::prepare(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        get(file);
        prepared_.insert(file);
    }
}

size_t TextureCache::trim() {
    size_t forgotten = 0;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.use_count() == 1 && prepared_.count(it->first) == 0) {
            it = textures_.erase(it);
            ++forgotten;
        } else {
            ++it;
        }
    }
    prepared_.clear();
    return forgotten;
}

}  // namespace eng
