#pragma once
// A frame reduced to one number: a renderer that draws nothing and hashes every call it is
// given, in order. Two frames with the same digest put the same pictures at the same places in
// the same colours, so a window that shows the first need not draw and present the second: the
// level screen at rest then costs the CPU almost nothing in a software renderer.
//
// Given the output's size in pixels, it also keeps each call apart: its own hash (with the clip
// it is drawn in) and the pixels it can touch. Two frames compared call by call then tell which
// rectangles of the window differ, and a window that keeps its pixels between frames redraws
// only those (see damagedRects).
//
// Pictures count by identity, name and size: a picture's pixels never change once it is drawn
// (a drawing waits for its decode).
//
// It also keeps the calls themselves, so that the frame walked once can be drawn from them
// (replay), whole or once per damaged rectangle, without walking the scene again. The calls
// point at the frame's pictures: replay before anything of the scene is freed.

#include <cstdint>
#include <vector>

#include "eng/Renderer.h"

namespace plat {

// A rectangle of whole pixels, x0/y0 inclusive, x1/y1 exclusive, y down.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long area() const { return empty() ? 0 : static_cast<long>(x1 - x0) * (y1 - y0); }
    bool operator==(const PixelBox&) const = default;
};

class FrameDigest : public eng::Renderer {
public:
    // One call of a frame: what it draws (its hash) and where it can draw (its box).
    struct Item {
        uint64_t hash;
        PixelBox box;
    };

    // `pixelsPerUnit` is the window's, so that anything drawn to whole pixels lays out as it
    // will on the window. With the output's size in pixels the calls are kept one by one.
    explicit FrameDigest(eng::Vec2 pixelsPerUnit, int outputWidth = 0, int outputHeight = 0)
        : pixelsPerUnit_(pixelsPerUnit), width_(outputWidth), height_(outputHeight) {}

    uint64_t value() const { return hash_; }
    // The calls given, in order, to `renderer`.
    void replay(eng::Renderer& renderer) const;
    // The calls that can show, in drawing order (none without an output size).
    const std::vector<Item>& items() const { return items_; }
    std::vector<Item> takeItems() { return std::move(items_); }

    void drawTexture(const eng::Texture& texture, const eng::Vec2 (&corners)[4], eng::Color4B modulate,
                     eng::BlendMode blend) override;
    void drawTriangles(const eng::Texture* texture, std::span<const eng::Vertex> vertices,
                       eng::BlendMode blend) override;
    void fillRect(const eng::Rect& rect, eng::Color4B color) override;
    void clear(eng::Color4B color, const eng::Rect& whole) override;
    void pushClip(const eng::Rect& rect) override;
    void popClip() override;
    eng::Vec2 pixelsPerUnit() const override { return pixelsPerUnit_; }
    // Nothing is captured into a digest.
    bool beginCapture(int, int) override { return false; }
    void endCapture() override {}
    bool saveCapture(const std::string&) override { return false; }

private:
    void bytes(const void* data, size_t size);
    template <typename T>
    void add(const T& value) {
        bytes(&value, sizeof value);
    }
    void add(eng::Vec2 v);
    void add(eng::Color4B c);
    void add(const eng::Rect& r);
    void add(const eng::Texture* texture);
    // A call's own hash starts afresh; it ends with the pixels it can touch.
    void begin();
    void end(float x0, float y0, float x1, float y1);  // in world units
    void widen(eng::Vec2 p, float (&box)[4]) const;

    // One call as given, its vertices (triangles) in `vertices_`.
    struct Call {
        enum Kind : uint8_t { Picture, Triangles, Fill, Clear, Clip, Unclip };
        explicit Call(Kind k, eng::Color4B c = {}) : kind(k), color(c) {}
        Kind kind;
        eng::Color4B color;
        eng::BlendMode blend = eng::BlendMode::Alpha;
        const eng::Texture* texture = nullptr;
        eng::Vec2 corners[4] = {};
        eng::Rect rect = {};
        size_t first = 0, count = 0;
    };

    eng::Vec2 pixelsPerUnit_;
    int width_, height_;
    std::vector<Call> calls_;
    std::vector<eng::Vertex> vertices_;
    uint64_t hash_ = 14695981039346656037ull;  // FNV-1a's offset basis
    uint64_t itemHash_ = 0;
    std::vector<Item> items_;
    std::vector<PixelBox> clips_;
};

// The rectangles of a window of `width` x `height` pixels that differ between two frames'
// calls: the boxes of the calls not common to both, in order (what one frame drew and the other
// did not, or drew in another place, colour or order), gathered into whole tiles and joined
// into a few rectangles. Empty when the frames are alike; the whole window when they differ
// almost everywhere or in too many places to be worth drawing apart.
std::vector<PixelBox> damagedRects(const std::vector<FrameDigest::Item>& before,
                                   const std::vector<FrameDigest::Item>& now, int width, int height);

}  // namespace plat
