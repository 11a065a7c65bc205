#pragma once
// The drawing interface the platform implements. Coordinates are world (design) units, y up;
// the renderer maps them onto its output: the window, or an offscreen capture.

#include <span>
#include <string>

#include "eng/Math.h"
#include "eng/Resources.h"

namespace eng {

struct Vertex {
    Vec2 position;
    Color4B color;
    Vec2 uv;  // 0..1 over the texture, v down the picture
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // A whole texture on a quad; corners are the picture's bottom-left, bottom-right,
    // top-right and top-left. Colour and opacity modulate the picture.
    virtual void drawTexture(const Texture& texture, const Vec2 (&corners)[4], Color4B modulate,
                             BlendMode blend) = 0;
    // Triangles, textured or (texture null) flat-coloured.
    virtual void drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                               BlendMode blend) = 0;
    virtual void fillRect(const Rect& rect, Color4B color) = 0;
    // How many output pixels one world unit covers across and up: the window stretches the
    // design space, so the two differ on most window shapes (1 and 1 in a capture).
    virtual Vec2 pixelsPerUnit() const { return {1, 1}; }
    // The whole output in one colour, clips ignored: what a frame starts from. A GPU clears far
    // cheaper than it fills a quad of the same size.
    virtual void clear(Color4B color, const Rect& whole) { fillRect(whole, color); }
    virtual void pushClip(const Rect& rect) = 0;
    virtual void popClip() = 0;

    // Offscreen capture: drawing between begin and end goes into a w x h picture (cleared to
    // transparent) covering the world rectangle (0, 0, w, h); save writes the last captured
    // picture as PNG with alpha. Each returns false when it failed.
    virtual bool beginCapture(int width, int height) = 0;
    virtual void endCapture() = 0;
    virtual bool saveCapture(const std::string& pngPath) = 0;
};

}  // namespace eng
