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

    void draw(DrawContext& ctx) override;

private:
    std::shared_ptr<Texture> texture_;
    std::string file_;
    BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace eng
