#include "eng/Resources.h"

#include <algorithm>

#include "eng/Engine.h"

namespace eng {

std::shared_ptr<Texture> TextureCache::get(const std::string& file) {
    if (auto it = textures_.find(file); it != textures_.end()) {
        it->second.lastUse = ++uses_;
        return it->second.texture;
    }
    std::shared_ptr<Texture> tex = engine_.loader().loadTexture(file);
    if (!tex) {
        engine_.reportMissing(file, "picture missing or unreadable");
        tex = engine_.loader().makePlaceholderTexture(file);
        if (!tex) tex = std::make_shared<Texture>(file, 64, 64);
        tex->markPlaceholder();
    }
    textures_[file] = Entry{tex, ++uses_};
    return tex;
}

void TextureCache::prepare(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        get(file);
        prepared_.insert(file);
    }
}

size_t TextureCache::trim() {
    // The forgettable pictures, most recently used first: those inside the budget stay.
    std::vector<std::map<std::string, Entry>::iterator> idle;
    for (auto it = textures_.begin(); it != textures_.end(); ++it)
        if (it->second.texture.use_count() == 1 && prepared_.count(it->first) == 0) idle.push_back(it);
    std::sort(idle.begin(), idle.end(), [](const auto& a, const auto& b) { return a->second.lastUse > b->second.lastUse; });
    size_t kept = 0;
    size_t forgotten = 0;
    for (auto it : idle) {
        const Texture& t = *it->second.texture;
        const size_t bytes = static_cast<size_t>(std::max(0, t.getWidth())) * static_cast<size_t>(std::max(0, t.getHeight())) * 4;
        if (kept + bytes <= idleBudget_) {
            kept += bytes;
            continue;
        }
        textures_.erase(it);
        ++forgotten;
    }
    prepared_.clear();
    return forgotten;
}

}  // namespace eng
