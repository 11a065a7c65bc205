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
    std::set<const void*> alive;  // pixels that stay whatever is forgotten, or are kept already
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second.texture.use_count() == 1 && prepared_.count(it->first) == 0)
            idle.push_back(it);
        else
            alive.insert(it->second.texture->store());
    }
    std::sort(idle.begin(), idle.end(), [](const auto& a, const auto& b) { return a->second.lastUse > b->second.lastUse; });
    size_t kept = 0;
    size_t forgotten = 0;
    for (auto it : idle) {
        const Texture& t = *it->second.texture;
        if (alive.count(t.store())) continue;
        if (kept + t.storeBytes() <= idleBudget_) {
            kept += t.storeBytes();
            alive.insert(t.store());
            continue;
        }
        textures_.erase(it);
        ++forgotten;
    }
    prepared_.clear();
    return forgotten;
}

}  // namespace eng
