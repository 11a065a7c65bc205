/*
 * Caches textures by file name and forgets idle ones to stay within byte limits. A miss in get()
 * makes room first, then loads and stores. Pictures still held elsewhere, or named by prepare(),
 * are not forgotten.
 */
#include "eng/Resources.h"

#include <algorithm>

#include "eng/Engine.h"

namespace eng {

std::shared_ptr<Texture> TextureCache::get(const std::string& file) {
    if (auto it = textures_.find(file); it != textures_.end()) {
        it->second.lastUse = ++uses_;
        return it->second.texture;
    }
    // Room first, then the picture: what the cache keeps stays within its budget as it loads.
    if (budget_ > 0) forgetIdle();
    std::shared_ptr<Texture> tex = engine_.loader().loadTexture(file);
    if (!tex) {
        engine_.reportMissing(file, "picture missing or unreadable");
        tex = engine_.loader().makePlaceholderTexture(file);
        if (!tex) tex = std::make_shared<Texture>(file, 64, 64);
        tex->markPlaceholder();
    }
    // Placeholders are stored too, so a missing picture is not reported again while its entry
    // stays.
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
    const size_t forgotten = forgetIdle();
    // Cleared after forgetting: prepared pictures survive this trim, but not necessarily the next.
    prepared_.clear();
    return forgotten;
}

size_t TextureCache::forgetIdle() {
    // The forgettable pictures, most recently used first: those inside the room left stay.
    std::vector<std::map<std::string, Entry>::iterator> idle;
    std::set<const void*> alive;  // pixels that stay whatever is forgotten, or are kept already
    size_t held = 0;
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        const Texture& t = *it->second.texture;
        // A count of 1 means only the cache holds the picture.
        if (it->second.texture.use_count() == 1 && prepared_.count(it->first) == 0)
            idle.push_back(it);
        else if (alive.insert(t.store()).second)
            held += t.storeBytes();
    }
    size_t room = idleBudget_;
    // The inner min stops unsigned wrap: budget 100 with 130 held leaves room 0.
    if (budget_ > 0) room = std::min(room, budget_ - std::min(budget_, held));
    std::sort(idle.begin(), idle.end(), [](const auto& a, const auto& b) { return a->second.lastUse > b->second.lastUse; });
    size_t kept = 0;
    size_t forgotten = 0;
    for (auto it : idle) {
        const Texture& t = *it->second.texture;
        // Its pixels stay anyway, so erasing the entry would free nothing.
        if (alive.count(t.store())) continue;
        // A picture too big is passed over, and smaller, older ones may still fit: with room 100,
        // sizes 60, 50, 30 keep 60 and 30.
        if (kept + t.storeBytes() <= room) {
            kept += t.storeBytes();
            alive.insert(t.store());
            continue;
        }
        textures_.erase(it);
        ++forgotten;
    }
    return forgotten;
}

}  // namespace eng
