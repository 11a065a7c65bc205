#include "FrameDigest.h"

namespace plat {

namespace {
enum Call : uint8_t { PictureCall = 1, TrianglesCall, FillCall, ClearCall, ClipCall, UnclipCall };
}

void FrameDigest::bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash_ ^= p[i];
        hash_ *= 1099511628211ull;  // FNV-1a's prime
    }
}

void FrameDigest::add(eng::Vec2 v) {
    add(v.x);
    add(v.y);
}

void FrameDigest::add(eng::Color4B c) {
    const uint8_t rgba[4] = {c.r, c.g, c.b, c.a};
    bytes(rgba, sizeof rgba);
}

void FrameDigest::add(const eng::Rect& r) {
    add(r.origin);
    add(r.size.width);
    add(r.size.height);
}

void FrameDigest::add(const eng::Texture* texture) {
    add(reinterpret_cast<uintptr_t>(texture));
    if (!texture) return;
    bytes(texture->getName().data(), texture->getName().size());
    add(texture->getWidth());
    add(texture->getHeight());
}

void FrameDigest::drawTexture(const eng::Texture& texture, const eng::Vec2 (&corners)[4], eng::Color4B modulate,
                              eng::BlendMode blend) {
    add(PictureCall);
    add(&texture);
    for (const eng::Vec2& c : corners) add(c);
    add(modulate);
    add(blend);
}

void FrameDigest::drawTriangles(const eng::Texture* texture, std::span<const eng::Vertex> vertices,
                                eng::BlendMode blend) {
    add(TrianglesCall);
    add(texture);
    add(vertices.size());
    for (const eng::Vertex& v : vertices) {
        add(v.position);
        add(v.color);
        add(v.uv);
    }
    add(blend);
}

void FrameDigest::fillRect(const eng::Rect& rect, eng::Color4B color) {
    add(FillCall);
    add(rect);
    add(color);
}

void FrameDigest::clear(eng::Color4B color, const eng::Rect& whole) {
    add(ClearCall);
    add(whole);
    add(color);
}

void FrameDigest::pushClip(const eng::Rect& rect) {
    add(ClipCall);
    add(rect);
}

void FrameDigest::popClip() { add(UnclipCall); }

}  // namespace plat
