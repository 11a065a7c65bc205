/*
 * Draws one texture as a quad over the node's content rectangle. Setting a texture, by file name
 * or by pointer, also resets the content size, which pictureCorners maps through the world
 * transform into the four points the renderer receives. When proportions are kept, only the drawn
 * quad shrinks; the content size stays as it was.
 */
#include "eng/Sprite.h"

#include <algorithm>
#include <cmath>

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
    // Has to come after the call above, because the pointer overload clears file_.
    file_ = file;
}

void Sprite::setTexture(std::shared_ptr<Texture> texture) {
    texture_ = std::move(texture);
    file_.clear();
    setContentSize(texture_ ? texture_->getSize() : Size{});
}

void Sprite::pictureCorners(const DrawContext& ctx, Vec2 (&out)[4]) const {
    const Size s = getContentSize();
    const Affine& w = ctx.world;
    Vec2 lo{0, 0}, hi{s.width, s.height};
    if (keepsProportions_) {
        // On the output, one unit along the picture's own x and y covers ax and ay pixels; the
        // longer side is drawn short to match the other, about the anchor.
        const Vec2 ppu = ctx.renderer.pixelsPerUnit();
        const float ax = std::hypot(w.a * ppu.x, w.b * ppu.y), ay = std::hypot(w.c * ppu.x, w.d * ppu.y);
        // Collapsed axes are skipped to avoid dividing by zero, and the tolerance ignores mere
        // rounding. With ax = 2 and ay = 1, fx is 0.5 and fy is 1, so a width of 100 anchored at
        // its middle is drawn from 25 to 75.
        if (ax > 0 && ay > 0 && std::fabs(ax - ay) > 1e-4f * std::max(ax, ay)) {
            const float fx = std::min(1.f, ay / ax), fy = std::min(1.f, ax / ay);
            const Vec2 anchor{getAnchorPoint().x * s.width, getAnchorPoint().y * s.height};
            lo = {anchor.x * (1 - fx), anchor.y * (1 - fy)};
            hi = {anchor.x + (s.width - anchor.x) * fx, anchor.y + (s.height - anchor.y) * fy};
        }
    }
    out[0] = w.apply(lo);
    out[1] = w.apply({hi.x, lo.y});
    out[2] = w.apply(hi);
    out[3] = w.apply({lo.x, hi.y});
}

void Sprite::draw(DrawContext& ctx) {
    if (!texture_) return;
    Vec2 corners[4];
    pictureCorners(ctx, corners);
    ctx.renderer.drawTexture(*texture_, corners, getDisplayedColor(), blend_);
}

}  // namespace eng
