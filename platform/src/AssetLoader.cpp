#include "plat/sdl/AssetLoader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sstream>

#include "PictureDecoder.h"
#include "plat/ParticleReader.h"
#include "plat/sdl/PngChunks.h"
#include "plat/sdl/SdlTexture.h"
#include "plat/sdl/TimeBudget.h"
#include "plat/sdl/TtfFont.h"

namespace plat {

namespace {

// Matches anywhere in the name and by exact case, so "menuBG.png" counts and "menubg.png" does
// not. It only picks the size of a placeholder.
bool looksLikeBackground(const std::string& name) {
    return name.find("BG") != std::string::npos || name.find("Background") != std::string::npos ||
           name.find("background") != std::string::npos;
}

// Opaque magenta and grey squares. The cell is an eighth of the shorter side but at least 8
// pixels: 1024 x 768 gives cells of 96, 128 x 128 gives 16, and 20 x 20 gives 8 where the division
// alone would give 2. Null when SDL cannot make the surface.
SurfacePtr checkerSurface(int w, int h) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!s) return nullptr;
    const int cell = std::max(8, std::min(w, h) / 8);
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by pitch, which may be larger than w * 4.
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

// A side of exactly kMaxPictureSide is still accepted.
bool tooLarge(int w, int h) { return w > kMaxPictureSide || h > kMaxPictureSide; }

std::string sizeRefusal(int w, int h) {
    return "picture refused: " + std::to_string(w) + " x " + std::to_string(h) + " is larger than " +
           std::to_string(kMaxPictureSide) + " on a side";
}

bool isJpeg(const unsigned char* data, size_t size) { return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF; }

// The decoder for a picture's first bytes: PNG (once its chunks are seen to hold together) or
// JPEG, the kinds a pack holds. Any other kind is refused rather than left to SDL_image to guess
// at, so no other decoder ever reads an asset. Null with the reason when refused.
const char* pictureType(const unsigned char* data, size_t size, std::string& why) {
    if (isPng(data, size)) {
        if (std::string problem = pngChunkProblem(data, size); !problem.empty()) {
            why = "picture refused: " + problem;
            return nullptr;
        }
        return "PNG";
    }
    if (isJpeg(data, size)) return "JPG";
    why = "picture refused: not a PNG or JPEG file";
    return nullptr;
}

// A picture that did not decode shows a checkerboard of its size, or of no more than 256 pixels
// a side in its shape when it claimed to be larger: a header may claim 4096 x 4096 over data
// that never decodes, and a scene of such pictures would otherwise hold gigabytes of checkers.
SurfacePtr smallChecker(int w, int h) {
    constexpr int kSide = 256;
    const int longest = std::max(w, h);
    if (longest > kSide) {
        w = std::max(1, static_cast<int>(static_cast<long long>(w) * kSide / longest));
        h = std::max(1, static_cast<int>(static_cast<long long>(h) * kSide / longest));
    }
    return checkerSurface(std::max(1, w), std::max(1, h));
}

// Decodes a picture held in memory, refusing an oversized one from its header first, and any
// other format after decoding. Null with the reason when it cannot.
SurfacePtr decodePicture(const unsigned char* data, size_t size, std::string& why) {
    int w = 0, h = 0;
    if (pictureSizeFromHeader(data, size, w, h) && tooLarge(w, h)) {
        why = sizeRefusal(w, h);
        return nullptr;
    }
    if (size > static_cast<size_t>(INT32_MAX)) {
        why = "picture refused: the file is too big";
        return nullptr;
    }
    const char* type = pictureType(data, size, why);
    if (!type) return nullptr;
    RWopsPtr rw(SDL_RWFromConstMem(data, static_cast<int>(size)));
    SurfacePtr s(rw ? IMG_LoadTyped_RW(rw.release(), 1, type) : nullptr);  // the decode closes the stream
    if (!s) {
        why = std::string("picture missing or unreadable (") + IMG_GetError() + ")";
        return nullptr;
    }
    if (tooLarge(s->w, s->h)) {
        why = sizeRefusal(s->w, s->h);
        return nullptr;
    }
    return s;
}

// The first byte is the most significant: 00 00 04 00 gives 1024. `bytes` may be at most 4, and
// the caller makes sure that many can be read.
uint32_t bigEndian(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// A picture file's first bytes: enough for a PNG's size, and for a JPEG's segments up to its
// start-of-frame, which may stand well into the file.
struct PictureHeader {
    std::string bytes;
    const unsigned char* data() const { return reinterpret_cast<const unsigned char*>(bytes.data()); }
    bool png() const { return isPng(data(), bytes.size()); }
    // The size the header declares; false when it cannot tell.
    bool size(int& w, int& h) const {
        return pictureSizeFromHeader(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), w, h);
    }
};

// 32 bytes cover the 24 a PNG's size needs. Only a file starting with FF D8 (a JPEG) is read on,
// up to 64 KB, as its size may come after long metadata segments. The buffer is cut to what was
// really read, so a short file gives fewer bytes and a missing one gives none.
PictureHeader readHeader(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    PictureHeader head;
    head.bytes.resize(32);
    in.read(head.bytes.data(), static_cast<std::streamsize>(head.bytes.size()));
    head.bytes.resize(static_cast<size_t>(in.gcount()));
    if (head.bytes.size() >= 2 && static_cast<unsigned char>(head.bytes[0]) == 0xFF &&
        static_cast<unsigned char>(head.bytes[1]) == 0xD8) {
        const size_t got = head.bytes.size();
        head.bytes.resize(65536);
        in.read(head.bytes.data() + got, static_cast<std::streamsize>(head.bytes.size() - got));
        head.bytes.resize(got + static_cast<size_t>(in.gcount()));
    }
    return head;
}

}  // namespace

// Reads the size from a PNG's IHDR or a JPEG's start-of-frame without decoding anything. On false,
// width and height are left as they were; on true they may still be 0, which callers have to
// check.
bool pictureSizeFromHeader(const unsigned char* d, size_t n, int& width, int& height) {
    if (n >= 24 && std::memcmp(d, kPngSignature, 8) == 0 && std::memcmp(d + 12, "IHDR", 4) == 0) {
        const uint32_t w = bigEndian(d + 16, 4), h = bigEndian(d + 20, 4);
        // Capped so that a declared width above INT32_MAX stays a large positive number and fails
        // the size check, where a plain cast could make it negative.
        width = static_cast<int>(std::min<uint32_t>(w, INT32_MAX));
        height = static_cast<int>(std::min<uint32_t>(h, INT32_MAX));
        return true;
    }
    if (n >= 4 && d[0] == 0xFF && d[1] == 0xD8) {
        // JPEG: walk the segments to the first start-of-frame, which holds the size.
        size_t i = 2;
        // The frame's width ends at d[i + 8], so this bound keeps every read of the loop inside
        // the buffer.
        while (i + 9 < n) {
            if (d[i] != 0xFF) return false;
            const unsigned char marker = d[i + 1];
            // Any number of FF fill bytes may stand before a marker; step over them one at a time.
            if (marker == 0xFF) {
                ++i;
                continue;
            }
            const size_t length = bigEndian(d + i + 2, 2);
            // C0 to CF are start-of-frame markers except C4 (Huffman tables), C8 (reserved) and CC
            // (arithmetic coding conditioning).
            const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (frame) {
                height = static_cast<int>(bigEndian(d + i + 5, 2));
                width = static_cast<int>(bigEndian(d + i + 7, 2));
                return true;
            }
            // The length counts its own two bytes, so less than 2 is corrupt. The next segment is
            // past the two marker bytes and the length: one at 2 with length 16 is followed by one
            // at 20.
            if (length < 2) return false;
            i += 2 + length;
        }
    }
    return false;
}

AssetLoader::AssetLoader(eng::Engine& engine, std::string assetDir) : engine_(engine), dir_(std::move(assetDir)) {
    readManifest();
}
AssetLoader::~AssetLoader() = default;

// An absolute path, or any path when there is no asset folder, is used as it is.
std::string AssetLoader::pathOf(const std::string& file) const {
    if (dir_.empty() || (!file.empty() && file[0] == '/')) return file;
    return dir_.back() == '/' ? dir_ + file : dir_ + "/" + file;
}

void AssetLoader::decodeAhead(bool on, int workers) {
    decodeAhead(on, on && workers > 0 ? std::make_shared<Workers>(workers) : nullptr);
}

void AssetLoader::decodeAhead(bool on, std::shared_ptr<Workers> workers) {
    if (on && !decoder_) decoder_ = std::make_unique<PictureDecoder>(std::move(workers));
    if (!on) {
        decoder_.reset();
        decoding_.clear();
    }
}

void AssetLoader::decodeFor(const RenderContext& context) {
    if (decoder_) decoder_->setFormat(uploadFormat(context));
    largestPage_ = context.readable ? kLargestReadablePage : SIZE_MAX;
}

void AssetLoader::uploadSome(const std::shared_ptr<RenderContext>& context, double budget) {
    if (!decoder_ || decoding_.empty()) return;
    const TimeBudget time(budget);
    const double left = decoder_->decodeSome(budget);
    for (auto it = decoding_.begin(); it != decoding_.end() && (left > 0 && !time.spent());) {
        std::shared_ptr<SdlTexture> tex = it->lock();
        if (!tex || !tex->pendingUpload()) {
            it = decoding_.erase(it);
            continue;
        }
        if (!tex->decoded()) {
            ++it;
            continue;
        }
        // Bands of a quarter of a megabyte: a software GL takes one in about a millisecond. A
        // picture part way up comes round again while the budget lasts.
        if (!tex->uploadSome(context, 256 * 1024)) continue;
        it = decoding_.erase(it);
    }
#ifdef __GLIBC__
    // The decoded pictures were freed as they went up; a burst of them leaves the heap with
    // megabytes it will not give back by itself.
    if (decoding_.empty()) malloc_trim(0);
#endif
}

void AssetLoader::readManifest() {
    // Without a manifest the loop reads nothing, no regions are known, and every picture loads
    // from its own file.
    std::ifstream in(pathOf(kAtlasManifest));
    std::string line, page;
    int number = 0;
    // A line that does not read is left out (and said once): its pictures load from their own files.
    auto skip = [&](const std::string& why) {
        engine_.log(std::string(kAtlasManifest) + ":" + std::to_string(number) + ": " + why + ", line ignored");
    };
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so the number logged is the line's
        // place in the file.
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "page") {
            AtlasPage p;
            std::string name;
            if (!(words >> name >> p.width >> p.height) || p.width <= 0 || p.height <= 0 ||
                tooLarge(p.width, p.height)) {
                skip("not a page of a size the game takes");
                // Forget the page before this one too, or the regions that follow would be taken
                // as parts of it.
                page.clear();
                continue;
            }
            page = name;
            pages_[page] = p;
            continue;
        }
        Region r{page, 0, 0, 0, 0};
        if (!(words >> r.x >> r.y >> r.width >> r.height) || page.empty()) {
            skip("not a region of a page");
            continue;
        }
        const AtlasPage& on = pages_[page];
        // Compared by subtraction because r.x + r.width could overflow on a huge number in the
        // file. On a page 1024 wide, a region 100 wide may start at 924 at most.
        if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.x > on.width - r.width ||
            r.y > on.height - r.height) {
            skip("the region is not within its page");
            continue;
        }
        // A name listed twice keeps its last region.
        regions_[first] = r;
    }
}

std::shared_ptr<SdlTexture> AssetLoader::atlasPage(const std::string& file) {
    AtlasPage& page = pages_[file];
    // Too large for this renderer to take in one frame (not a fault: nothing is said).
    if (static_cast<size_t>(page.width) * static_cast<size_t>(page.height) * 4 > largestPage_) return nullptr;
    if (auto loaded = page.loaded.lock()) return loaded;
    if (page.broken) return nullptr;
    std::string why;
    std::shared_ptr<SdlTexture> loaded = loadPicture(file, false, &why);
    if (loaded && (loaded->getWidth() != page.width || loaded->getHeight() != page.height))
        why = "not of its manifest's size";
    if (!loaded || !why.empty()) {
        page.broken = true;
        engine_.log("atlas page " + file + ": " + why + "; its pictures load from their own files");
        return nullptr;
    }
    page.loaded = loaded;
    return loaded;
}

std::shared_ptr<eng::Texture> AssetLoader::loadTexture(const std::string& file) {
    if (auto region = regions_.find(file); region != regions_.end()) {
        const Region& r = region->second;
        // A null page falls through to the picture's own file, where a failure is reported.
        if (auto page = atlasPage(r.page))
            return std::make_shared<eng::TextureRegion>(file, std::move(page), r.x, r.y, r.width, r.height);
    }
    return loadPicture(file, true);
}

std::shared_ptr<SdlTexture> AssetLoader::loadPicture(const std::string& file, bool report, std::string* why) {
    auto refuse = [&](const std::string& reason) -> std::shared_ptr<SdlTexture> {
        if (report) engine_.reportMissing(file, reason);
        if (why) *why = reason;
        return nullptr;
    };
    int w = 0, h = 0;
    const std::string path = pathOf(file);
    const PictureHeader head = readHeader(path);
    const bool declared = head.size(w, h);
    if (declared && tooLarge(w, h)) return refuse(sizeRefusal(w, h));
    // A file that is there is read only by the decoder of its kind, and a PNG only once its
    // chunks hold together (whichever decoder then reads it, here, on a worker or a slice a frame).
    const char* type = nullptr;
    if (!head.bytes.empty()) {
        std::string reason;
        if (!head.png()) {
            type = pictureType(head.data(), head.bytes.size(), reason);
        } else if (const std::string problem = pngFileChunkProblem(path); !problem.empty()) {
            reason = "picture refused: " + problem;
        } else {
            type = "PNG";
        }
        if (!type) return refuse(reason);
    }
    // A PNG's size is known before its pixels, so a window can lay the scene out and decode ahead.
    if (decoder_ && declared && head.png() && w > 0 && h > 0) {
        eng::Engine& engine = engine_;
        auto tex = std::make_shared<SdlTexture>(
            file, w, h, decoder_->submit(path), [&engine, file](const std::string& error, int width, int height) {
                engine.reportMissing(file, "picture missing or unreadable (" + error + ")");
                return smallChecker(width, height);
            });
        decoding_.push_back(tex);
        return tex;
    }
    SurfacePtr s(type ? IMG_LoadTyped_RW(SDL_RWFromFile(path.c_str(), "rb"), 1, type) : IMG_Load(path.c_str()));
    if (!s) return refuse(std::string("picture missing or unreadable (") + IMG_GetError() + ")");
    if (tooLarge(s->w, s->h)) return refuse(sizeRefusal(s->w, s->h));  // a format whose header was not read
    return SdlTexture::fromSurface(file, std::move(s));
}

std::shared_ptr<eng::Texture> AssetLoader::makePlaceholderTexture(const std::string& name) {
    if (looksLikeBackground(name)) return checker(name, 1024, 768);
    return checker(name, 128, 128);
}

std::shared_ptr<eng::Font> AssetLoader::loadFont(const std::string& file, float size) {
    // Made with the first font and shared by all later ones.
    if (!glyphs_) glyphs_ = std::make_shared<GlyphAtlas>();
    auto f = TtfFont::open(pathOf(file), size, glyphs_);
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
    // An embedded picture wins over a file name, which then only serves as the texture's name. If
    // it does not decode, the whole config is refused.
    if (!picture.empty()) {
        std::string why;
        SurfacePtr s = decodePicture(picture.data(), picture.size(), why);
        const std::string name = read.file->textureFile.empty() ? file + "#picture" : read.file->textureFile;
        config.texture = SdlTexture::fromSurface(name, std::move(s));
        if (!config.texture) {
            engine_.reportMissing(file, "particle file rejected: its embedded picture does not decode (" + why + ")");
            return std::nullopt;
        }
    } else if (!read.file->textureFile.empty()) {
        // A picture named by file goes through the engine's textures, not straight to loadTexture.
        config.texture = engine_.textures().get(read.file->textureFile);
        config.textureFile = read.file->textureFile;
    }
    return config;
}

}  // namespace plat
