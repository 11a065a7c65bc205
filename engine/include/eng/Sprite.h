#pragma once
// A picture. Its content size is its picture's size; a sprite can switch to another picture by
// file name. A missing picture draws as the placeholder.

#include <memory>
#include <string>

#include "eng/Node.h"
#include "eng/Resources.h"

namespace eng {

class Sprite : public Node {
public:
    Sprite();
    static std::unique_ptr<Sprite> create(const std::string& file);
    static std::unique_ptr<Sprite> createWithTexture(std::shared_ptr<Texture> texture);
    const char* typeName() const override { return "Sprite"; }

    void setTexture(const std::string& file);
    void setTexture(std::shared_ptr<Texture> texture);
    Texture* getTexture() const { return texture_.get(); }
    // The file the picture came from (empty for pictures made in code).
    const std::string& getFileName() const { return file_; }
    void setBlendMode(BlendMode mode) { blend_ = mode; }
    BlendMode getBlendMode() const { return blend_; }

    // A picture keeps its own proportions on every window shape: the layout (its position, and
    // the box hit tests use) stretches with the design space and the squeezed layers, while the
    // picture is drawn with equal scales about its anchor, the smaller of the two its place
    // has. A backdrop that has to fill the window is told to stretch instead.
    void setKeepsProportions(bool keep) { keepsProportions_ = keep; }
    bool keepsProportions() const { return keepsProportions_; }

    void draw(DrawContext& ctx) override;

protected:
    // Where the picture's corners land in world units (bottom-left, bottom-right, top-right,
    // top-left), its proportions kept as above.
    void pictureCorners(const DrawContext& ctx, Vec2 (&out)[4]) const;

private:
    std::shared_ptr<Texture> texture_;
    std::string file_;
    BlendMode blend_ = BlendMode::Alpha;
    bool keepsProportions_ = true;
};

}  // namespace eng
