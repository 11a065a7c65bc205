#pragma once
// An offscreen picture a node can be drawn into and saved as a PNG file in the writable folder.

#include <memory>
#include <string>

#include "eng/Math.h"

namespace eng {

class Node;

class RenderTexture {
public:
    static std::unique_ptr<RenderTexture> create(int width, int height);
    RenderTexture(int width, int height) : width_(width), height_(height) {}
    void setPosition(Vec2 p) { position_ = p; }
    Vec2 getPosition() const { return position_; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }

    // Draws the node with all its children into the picture, covering the world rectangle
    // (0, 0, width, height).
    bool begin();
    void visit(Node& node);
    void end();
    // Writes the picture to `file` under the writable folder. False (with a log line) when there
    // is no renderer, no writable folder or the write failed.
    bool saveToFile(const std::string& file);

private:
    int width_;
    int height_;
    Vec2 position_;
    bool capturing_ = false;
    bool drawn_ = false;
};

}  // namespace eng
