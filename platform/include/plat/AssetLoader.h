#pragma once
// The engine's resource loader over the asset folder: pictures through SDL2_image, fonts
// through SDL_ttf, particle files through the plist reader. A file that is missing or broken
// gives nothing (and one log line naming it, with the reason); the engine puts a placeholder.

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "eng/Engine.h"
#include "eng/Resources.h"

namespace plat {

class AssetLoader : public eng::ResourceLoader {
public:
    AssetLoader(eng::Engine& engine, std::string assetDir);

    std::shared_ptr<eng::Texture> loadTexture(const std::string& file) override;
    // A magenta and grey checker, sized for the role its name suggests (a background fills
    // the screen, anything else is a tile).
    std::shared_ptr<eng::Texture> makePlaceholderTexture(const std::string& name) override;
    std::shared_ptr<eng::Font> loadFont(const std::string& file, float size) override;
    std::optional<eng::ParticleConfig> loadParticles(const std::string& file) override;

    std::string pathOf(const std::string& file) const;

private:
    eng::Engine& engine_;
    std::string dir_;
};

}  // namespace plat
