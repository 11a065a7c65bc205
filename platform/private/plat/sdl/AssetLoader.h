#pragma once
// The engine's resource loader over the asset folder: pictures through SDL2_image, fonts
// through SDL_ttf, particle files through the plist reader. A file that is missing or broken
// gives nothing (and one log line naming it, with the reason); the engine puts a placeholder.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "eng/Engine.h"
#include "eng/Resources.h"
#include "plat/sdl/SdlTexture.h"

namespace plat {

class GlyphAtlas;
class PictureDecoder;
class Workers;

// The largest picture side the game will decode: a bigger one is refused before its pixels are
// unpacked (a 16000 x 16000 file would take 2 GB), and reported as missing.
inline constexpr int kMaxPictureSide = 4096;

// The width and height a PNG or JPEG header declares, without decoding it; false when the
// bytes are neither (or too short to tell).
bool pictureSizeFromHeader(const unsigned char* data, size_t size, int& width, int& height);

class AssetLoader : public eng::ResourceLoader {
public:
    AssetLoader(eng::Engine& engine, std::string assetDir);
    ~AssetLoader() override;

    std::shared_ptr<eng::Texture> loadTexture(const std::string& file) override;
    // A magenta and grey checker, sized for the role its name suggests (a background fills
    // the screen, anything else is a tile).
    std::shared_ptr<eng::Texture> makePlaceholderTexture(const std::string& name) override;
    std::shared_ptr<eng::Font> loadFont(const std::string& file, float size) override;
    std::optional<eng::ParticleConfig> loadParticles(const std::string& file) override;

    std::string pathOf(const std::string& file) const;

    // On: PNG pictures come with their size at once and decode on worker threads; a picture
    // whose body turns out broken draws as the placeholder and is reported when first drawn.
    // Off (the default, and headless): each picture decodes when it is asked for. With no
    // worker (`workers` 0, or none could start, as in a browser) the pixels decode on this
    // thread in uploadSome's budget, or when the picture is first drawn.
    void decodeAhead(bool on, int workers = 2);  // on a pool of its own
    void decodeAhead(bool on, std::shared_ptr<Workers> workers);  // on the platform's pool
    // Pictures decoded ahead from now on come in the order of pixels `context`'s renderer takes
    // as they are (see uploadFormat), turned on the workers. And on a renderer that keeps its
    // pictures readable (SDL's software renderer), a page larger than kLargestReadablePage is
    // not used: its pictures load from their own files.
    void decodeFor(const RenderContext& context);
    // SDL's software renderer makes a picture's copy in one piece, on memory it zeroes first:
    // memory fresh from the system, about half a millisecond a MiB here (the level screen's
    // 15.5 MiB page took 6-8 ms of one frame, whose uploads have 3). A larger page's pictures
    // go up one by one instead, within the frames' budget; that renderer draws no faster from
    // an atlas, as it copies picture by picture anyway.
    static constexpr size_t kLargestReadablePage = size_t{6} << 20;
    // Gives decoded pictures their GPU copies through `context`, for at most `budget` seconds.
    void uploadSome(const std::shared_ptr<RenderContext>& context, double budget);

    // The manifest of the baked atlases, in the asset folder: a picture it lists loads as its
    // region of an atlas page. Without it (or for a page that cannot be loaded) every picture
    // loads from its own file.
    static constexpr const char* kAtlasManifest = "atlases.txt";

private:
    struct Region {
        std::string page;
        int x, y, width, height;
    };
    struct AtlasPage {
        int width = 0, height = 0;
        std::weak_ptr<SdlTexture> loaded;  // alive while any of its regions is
        bool broken = false;               // tried and failed: its pictures load one by one
    };
    void readManifest();
    // The page, loaded once; null when it cannot serve (broken, or larger than largestPage_).
    std::shared_ptr<SdlTexture> atlasPage(const std::string& file);
    // A picture from its own file; null (reported when `report`) when it cannot be loaded.
    // Null when the picture cannot be had: reported when `report`, else the reason in *why.
    std::shared_ptr<SdlTexture> loadPicture(const std::string& file, bool report, std::string* why = nullptr);

    eng::Engine& engine_;
    std::string dir_;
    std::unique_ptr<PictureDecoder> decoder_;
    // The pictures decoding on it, given their renderer copies by uploadSome once decoded.
    std::deque<std::weak_ptr<SdlTexture>> decoding_;
    std::shared_ptr<GlyphAtlas> glyphs_;  // every font's glyphs, on shared pages
    std::map<std::string, Region> regions_;
    std::map<std::string, AtlasPage> pages_;
    size_t largestPage_ = SIZE_MAX;  // bytes; a larger page is not used
};

}  // namespace plat
