#include "plat/AssetLoader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sstream>

#include "PictureDecoder.h"
#include "plat/ParticleReader.h"
#include "plat/SdlTexture.h"
#include "plat/TtfFont.h"

namespace plat {

namespace {

bool looksLikeBackground(const std::string& name) {
    return name.find("BG") != std::string::npos || name.find("Background") != std::string::npos ||
           name.find("background") != std::string::npos;
}

SDL_Surface* checkerSurface(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    const int cell = std::max(8, std::min(w, h) / 8);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            const bool on = ((x / cell) + (y / cell)) % 2 == 0;
            Uint8* p = row + x * 4;
            p[0] = on ? 255 : 128;
            p[1] = on ? 0 : 128;
            p[2] = on ? 255 : 128;
            p[3] = 255;
        }
    }
    return s;
}

std::shared_ptr<SdlTexture> checker(const std::string& name, int w, int h) {
    return SdlTexture::fromSurface(name, checkerSurface(w, h));
}

}  // namespace

AssetLoader::AssetLoader(eng::Engine& engine, std::string assetDir) : engine_(engine), dir_(std::move(assetDir)) {}
AssetLoader::~AssetLoader() = default;

std::string AssetLoader::pathOf(const std::string& file) const {
    if (dir_.empty() || (!file.empty() && file[0] == '/')) return file;
    return dir_.back() == '/' ? dir_ + file : dir_ + "/" + file;
}

void AssetLoader::decodeAhead(bool on) {
    if (on && !decoder_) decoder_ = std::make_unique<PictureDecoder>();
    if (!on) decoder_.reset();
}

void AssetLoader::uploadSome(const std::shared_ptr<RenderContext>& context, double budget) {
    if (!decoder_ || decoder_->pending() == 0) return;
    decoder_->uploadSome([&](SdlTexture& t) { t.textureFor(context); }, budget);
#ifdef __GLIBC__
    // The decoded pictures were freed as they went up; a burst of them leaves the heap with
    // megabytes it will not give back by itself.
    if (decoder_->pending() == 0) malloc_trim(0);
#endif
}

std::shared_ptr<eng::Texture> AssetLoader::loadTexture(const std::string& file) {
    int w = 0, h = 0;
    if (decoder_ && pngSize(pathOf(file), &w, &h)) {
        eng::Engine& engine = engine_;
        auto tex = std::make_shared<SdlTexture>(
            file, w, h, decoder_->submit(pathOf(file)), [&engine, file](const std::string& why, int width, int height) {
                engine.reportMissing(file, "picture missing or unreadable (" + why + ")");
                return checkerSurface(width, height);
            });
        decoder_->track(tex);
        return tex;
    }
    SDL_Surface* s = IMG_Load(pathOf(file).c_str());
    if (!s) {
        engine_.reportMissing(file, std::string("picture missing or unreadable (") + IMG_GetError() + ")");
        return nullptr;
    }
    return SdlTexture::fromSurface(file, s);
}

std::shared_ptr<eng::Texture> AssetLoader::makePlaceholderTexture(const std::string& name) {
    if (looksLikeBackground(name)) return checker(name, 1024, 768);
    return checker(name, 128, 128);
}

std::shared_ptr<eng::Font> AssetLoader::loadFont(const std::string& file, float size) {
    auto f = TtfFont::open(pathOf(file), size);
    if (!f) engine_.reportMissing(file, std::string("font missing or unreadable (") + TTF_GetError() + ")");
    return f;
}

std::optional<eng::ParticleConfig> AssetLoader::loadParticles(const std::string& file) {
    std::ifstream in(pathOf(file), std::ios::binary);
    if (!in) {
        engine_.reportMissing(file, "particle file missing");
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    ParticleReadResult read = readParticleFile(text.str());
    if (!read.file) {
        engine_.reportMissing(file, "particle file rejected: " + read.error);
        return std::nullopt;
    }
    eng::ParticleConfig config = std::move(read.file->config);
    const std::vector<uint8_t>& picture = read.file->embeddedPicture;
    if (!picture.empty()) {
        SDL_RWops* rw = SDL_RWFromConstMem(picture.data(), static_cast<int>(picture.size()));
        SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
        const std::string name = read.file->textureFile.empty() ? file + "#picture" : read.file->textureFile;
        config.texture = SdlTexture::fromSurface(name, s);
        if (!config.texture) {
            engine_.reportMissing(file, "particle file rejected: its embedded picture does not decode");
            return std::nullopt;
        }
    } else if (!read.file->textureFile.empty()) {
        config.texture = engine_.textures().get(read.file->textureFile);
    }
    return config;
}

}  // namespace plat
