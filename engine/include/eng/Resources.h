#pragma once
// Pictures, fonts and particle descriptions, as the engine sees them. The platform loads them
// (ResourceLoader); the engine caches textures by file name and puts a visible placeholder
// where a file is missing or broken, so nothing about an asset can crash the game.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "eng/Math.h"

namespace eng {

class Texture {
public:
    Texture(std::string name, int width, int height) : name_(std::move(name)), width_(width), height_(height) {}
    virtual ~Texture() = default;
    const std::string& getName() const { return name_; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    Size getSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    bool isPlaceholder() const { return placeholder_; }
    void markPlaceholder() { placeholder_ = true; }
    // The pixels this picture keeps alive, and their bytes: its own, or the atlas page it is a
    // region of, which its neighbours on the page share.
    virtual const void* store() const { return this; }
    virtual size_t storeBytes() const {
        return static_cast<size_t>(width_ > 0 ? width_ : 0) * static_cast<size_t>(height_ > 0 ? height_ : 0) * 4;
    }

protected:
    // A picture that grows in place (an atlas page taking more glyphs).
    void setSize(int width, int height) {
        width_ = width;
        height_ = height;
    }

private:
    std::string name_;
    int width_;
    int height_;
    bool placeholder_ = false;
};

// A rectangle of a larger texture, an atlas page, that draws and measures as a picture of its
// own. Many pictures on one page let the renderer draw them one after the other without
// switching textures, which the GPU can then do in a single draw. The region keeps its page
// alive: a page the atlas has let go still draws for whoever holds its regions.
class TextureRegion : public Texture {
public:
    // x, y: the region's top-left corner in the page's pixels (y down, as pictures are stored).
    TextureRegion(std::string name, std::shared_ptr<Texture> page, int x, int y, int width, int height)
        : Texture(std::move(name), width, height), page_(std::move(page)), x_(x), y_(y) {}
    Texture& page() const { return *page_; }
    const std::shared_ptr<Texture>& pagePointer() const { return page_; }
    int x() const { return x_; }
    int y() const { return y_; }
    const void* store() const override { return page_->store(); }
    size_t storeBytes() const override { return page_->storeBytes(); }

private:
    std::shared_ptr<Texture> page_;
    int x_, y_;
};

// One character of a font: its picture (null for blanks) and how far the pen moves after it.
// The picture covers the whole line height, so glyphs drawn at the pen sit on one baseline.
struct Glyph {
    std::shared_ptr<Texture> texture;
    float advance = 0;
    Size size;
};

// A font at one size. Its glyph pictures may be regions of shared pages, and a font may forget
// glyphs to bound its memory: callers hold the texture they were given (which keeps drawing),
// and ask again for later use.
class Font {
public:
    virtual ~Font() = default;
    virtual Glyph glyph(char32_t c) = 0;
    // A soft, white copy of the glyph for drop shadows (tinted when drawn); null for blanks.
    virtual std::shared_ptr<Texture> shadowGlyph(char32_t c, int blur) = 0;
    virtual float kerning(char32_t left, char32_t right) = 0;
    virtual float lineHeight() const = 0;
    virtual float ascent() const = 0;
    // Does now a part of what the first text written in it would do first (the size made ready
    // for its glyphs, its kerning read), keeping no glyph, so that a scene that opens later with
    // a label in it does not pay for that in its first frame. A part a call; false once nothing
    // is left to do.
    virtual bool prepare() { return false; }
};

enum class BlendMode { Alpha, Additive, Premultiplied, Opaque };

// A particle emitter's description, as read from a particle-designer property list.
struct ParticleConfig {
    enum class Mode { Gravity, Radial };
    Mode mode = Mode::Gravity;
    int maxParticles = 0;
    double duration = -1;  // -1: forever
    float angle = 0, angleVariance = 0;
    float lifespan = 1, lifespanVariance = 0;
    float startSize = 0, startSizeVariance = 0, endSize = 0, endSizeVariance = 0;
    struct ColorF { float r = 1, g = 1, b = 1, a = 1; };
    ColorF startColor, startColorVariance{0, 0, 0, 0}, endColor, endColorVariance{0, 0, 0, 0};
    float startSpin = 0, startSpinVariance = 0, endSpin = 0, endSpinVariance = 0;
    Vec2 sourcePosition, sourcePositionVariance;
    // gravity mode
    Vec2 gravity;
    float speed = 0, speedVariance = 0;
    float radialAccel = 0, radialAccelVariance = 0;
    float tangentialAccel = 0, tangentialAccelVariance = 0;
    // radial mode
    float startRadius = 0, startRadiusVariance = 0, endRadius = 0, endRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;
    BlendMode blend = BlendMode::Alpha;
    std::shared_ptr<Texture> texture;
    // The texture cache's name for `texture`; empty for a picture the file carries itself.
    std::string textureFile;

    double emissionRate() const { return lifespan > 0 ? maxParticles / lifespan : 0; }
};

// What the platform provides. Every load returns null (or nothing) when the file is missing,
// truncated or corrupt; the engine then uses a placeholder and says so once.
class ResourceLoader {
public:
    virtual ~ResourceLoader() = default;
    virtual std::shared_ptr<Texture> loadTexture(const std::string& file) = 0;
    virtual std::shared_ptr<Texture> makePlaceholderTexture(const std::string& name) = 0;
    virtual std::shared_ptr<Font> loadFont(const std::string& file, float size) = 0;
    virtual std::optional<ParticleConfig> loadParticles(const std::string& file) = 0;
};

class Engine;

// Textures by file name. Emptying the cache only forgets them: sprites keep drawing theirs.
//
// The cache lets go of what no scene can show: when a scene has gone, trim() forgets the
// pictures that no node holds, except those prepared since the last trim (the pictures a scene
// loads ahead for the one after it). An idle budget keeps the most recently used of the
// forgettable ones, up to that many bytes of pixels, so that the next round of the same activity
// finds its background and most of its objects still decoded; the budget is 0 unless the
// platform sets one. A picture that shares its pixels (an atlas page) with one still held costs
// nothing to keep; one that alone keeps a page alive costs the whole page.
//
// A budget bounds all the pixels the cache keeps, held or idle: before a picture loads, and at
// each trim, the idle ones keep only what the held ones leave of it. A scene being made while
// the one it replaces still shows holds both scenes' pictures at once; the idle ones then make
// room for the new scene's instead of adding to them. What is held is never let go, whatever
// the budget; 0 (the default) bounds nothing but the idle budget.
class TextureCache {
public:
    explicit TextureCache(Engine& engine) : engine_(engine) {}
    // Never null: a file that cannot be loaded gives the placeholder.
    std::shared_ptr<Texture> get(const std::string& file);
    // Loads the pictures now (a platform that decodes ahead returns at once and decodes them
    // meanwhile) and keeps them through the next trim.
    void prepare(const std::vector<std::string>& files);
    // Forgets the pictures nothing holds beyond the idle budget, least recently used first;
    // returns how many.
    size_t trim();
    void setIdleBudget(size_t bytes) { idleBudget_ = bytes; }
    void setBudget(size_t bytes) { budget_ = bytes; }
    void removeAllTextures() {
        textures_.clear();
        prepared_.clear();
    }
    size_t size() const { return textures_.size(); }
    bool contains(const std::string& file) const { return textures_.count(file) != 0; }

private:
    Engine& engine_;
    struct Entry {
        std::shared_ptr<Texture> texture;
        uint64_t lastUse = 0;
    };
    std::map<std::string, Entry> textures_;
    std::set<std::string> prepared_;
    uint64_t uses_ = 0;
    size_t idleBudget_ = 0;
    size_t budget_ = 0;
    // Forgets the idle pictures beyond the room the budgets leave; returns how many.
    size_t forgetIdle();
};

}  // namespace eng
