#pragma once
// A frame reduced to one number: a renderer that draws nothing and hashes every call it is
// given, in order. Two frames with the same digest put the same pictures at the same places in
// the same colours, so a window that shows the first need not draw and present the second: the
// level screen at rest then costs the CPU almost nothing in a software renderer.
//
// Pictures count by identity, name and size: a picture's pixels never change once it is drawn
// (a drawing waits for its decode).

#include <cstdint>

#include "eng/Renderer.h"

namespace plat {

class FrameDigest : public eng::Renderer {
public:
    // `pixelsPerUnit` is the window's, so that anything drawn to whole pixels lays out as it
    // will on the window.
    explicit FrameDigest(eng::Vec2 pixelsPerUnit) : pixelsPerUnit_(pixelsPerUnit) {}

    uint64_t value() const { return hash_; }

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

    eng::Vec2 pixelsPerUnit_;
    uint64_t hash_ = 14695981039346656037ull;  // FNV-1a's offset basis
};

}  // namespace plat
