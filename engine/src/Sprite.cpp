#include "eng/Sprite.h"

#include "eng/Engine.h"
#include "eng/Renderer.h"

namespace eng {

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

std::unique_ptr<Sprite> Sprite::create(const std::string& file) {
    auto s = createNode<Sprite>();
    s->setTexture(file);
    return s;
}

std::unique_ptr<Sprite> Sprite::createWithTexture(std::shared_ptr<Texture> texture) {
    auto s = createNode<Sprite>();
    s->setTexture(std::move(texture));
    return s;
}

void Sprite::setTexture(const std::string& file) {
    setTexture(Engine::current().textures().get(file));
    file_ = file;
}

void Sprite::setTexture(std::shared_ptr<Texture> texture) {
    texture_ = std::move(texture);
    file_.clear();
    setContentSize(texture_ ? texture_->getSize() : Size{});
}

void Sprite::draw(DrawContext& ctx) {
    if (!texture_) return;
    const Size s = getContentSize();
    const Vec2 corners[4] = {ctx.world.apply({0, 0}), ctx.world.apply({s.width, 0}),
                             ctx.world.apply({s.width, s.height}), ctx.world.apply({0, s.height})};
    ctx.renderer.drawTexture(*texture_, corners, getDisplayedColor(), blend_);
}

}  // namespace eng
