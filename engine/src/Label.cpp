#include "eng/Label.h"

#include <algorithm>

#include "eng/Engine.h"
#include "eng/Renderer.h"
#include "eng/Sprite.h"

namespace eng {

namespace {

std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
            out.push_back(U'\uFFFD');  // a stray byte: show it as the replacement character
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(ok ? cp : U'\uFFFD');
        i += ok ? static_cast<size_t>(extra) + 1 : 1;
    }
    return out;
}

// One character of a label: drawn with its own colour and opacity times the label's. Its
// shadow is drawn by the label, in a pass of its own before the letters (see visitChildren).
class Letter : public Sprite {
public:
    Letter(Label& label, char32_t c) : label_(label), c_(c) {}
    const char* typeName() const override { return "Letter"; }
    Color4B getDisplayedColor() const override {
        const Color4B own = Sprite::getDisplayedColor();
        const Color4B lab = label_.getDisplayedColor();
        return {mulChannel(own.r, lab.r), mulChannel(own.g, lab.g), mulChannel(own.b, lab.b),
                mulChannel(own.a, lab.a)};
    }
    // The shadow is made when first drawn: a run that draws nothing (headless) makes none.
    void forgetShadow() {
        shadow_.reset();
        shadowMade_ = false;
    }

    // The shadow where this letter will be drawn under `parentWorld`, moved by the label's offset.
    void drawShadow(Renderer& renderer, const Affine& parentWorld) {
        if (!isVisible() || !getTexture() || !label_.getFont()) return;
        if (!shadowMade_) {
            shadow_ = label_.getFont()->shadowGlyph(c_, label_.getShadowBlur());
            shadowMade_ = true;
        }
        if (!shadow_) return;
        const DrawContext ctx{renderer, parentWorld * getNodeToParentTransform()};
        const Size off = label_.getShadowOffset();
        // The offset is in the label's units; carry it through this letter's world turn.
        const Affine& w = ctx.world;
        const Vec2 shift{w.a * off.width + w.c * off.height, w.b * off.width + w.d * off.height};
        const float sx = getScaleX() != 0 ? 1 / getScaleX() : 0;
        const float sy = getScaleY() != 0 ? 1 / getScaleY() : 0;
        const Vec2 d{shift.x * sx, shift.y * sy};
        Vec2 corners[4];
        pictureCorners(ctx, corners);
        for (Vec2& corner : corners) corner = corner + d;
        Color4B c = label_.getShadowColor();
        c.a = mulChannel(c.a, getDisplayedColor().a);
        renderer.drawTexture(*shadow_, corners, c, BlendMode::Alpha);
    }

private:
    Label& label_;
    char32_t c_;
    std::shared_ptr<Texture> shadow_;
    bool shadowMade_ = false;
};

}  // namespace

Label::Label() { setAnchorPoint({0.5f, 0.5f}); }

std::unique_ptr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile,
                                            float fontSize, Size dimensions, TextHAlign hAlign,
                                            TextVAlign vAlign) {
    auto label = createNode<Label>();
    label->fontFile_ = fontFile;
    label->fontSize_ = fontSize;
    label->font_ = Engine::current().font(fontFile, fontSize);
    label->dimensions_ = dimensions;
    label->hAlign_ = hAlign;
    label->vAlign_ = vAlign;
    label->text_ = text;
    label->relayout();
    return label;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setDimensions(float width, float height) {
    dimensions_ = {width, height};
    relayout();
}

void Label::setAlignment(TextHAlign h, TextVAlign v) {
    hAlign_ = h;
    vAlign_ = v;
    relayout();
}

void Label::enableShadow(Color4B color, Size offset, int blur) {
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
    shadowBlur_ = blur < 0 ? 0 : blur;
    for (Node* l : letters_)
        if (auto* letter = dynamic_cast<Letter*>(l)) letter->forgetShadow();  // the blur may differ
}

void Label::visitChildren(Renderer& renderer, const Affine& world, bool negative) {
    // All the shadows of a group of letters first, then the letters: a shadow never covers the
    // letter before it, and the shadows (then the letters) come one after another from one
    // atlas page, which the renderer draws as one batch.
    if (shadow_) {
        for (const auto& child : getChildren())
            if ((child->getLocalZOrder() < 0) == negative)
                if (auto* letter = dynamic_cast<Letter*>(child.get())) letter->drawShadow(renderer, world);
    }
    Node::visitChildren(renderer, world, negative);
}

Node* Label::getLetter(int index) const {
    if (index < 0 || index >= static_cast<int>(letters_.size())) return nullptr;
    return letters_[static_cast<size_t>(index)];
}

void Label::relayout() {
    for (Node* l : letters_) l->removeFromParent();
    letters_.clear();
    if (!font_) return;

    const std::u32string chars = decodeUtf8(text_);
    // Lines and their widths first, for the alignment.
    std::vector<float> widths(1, 0.f);
    for (size_t i = 0; i < chars.size(); ++i) {
        if (chars[i] == U'\n') {
            widths.push_back(0);
            continue;
        }
        widths.back() += font_->glyph(chars[i]).advance;
        if (i + 1 < chars.size() && chars[i + 1] != U'\n') widths.back() += font_->kerning(chars[i], chars[i + 1]);
    }
    const float lineH = font_->lineHeight();
    const float textW = *std::max_element(widths.begin(), widths.end());
    const float textH = lineH * static_cast<float>(widths.size());
    const bool boxed = dimensions_.width > 0 || dimensions_.height > 0;
    const Size box{dimensions_.width > 0 ? dimensions_.width : textW,
                   dimensions_.height > 0 ? dimensions_.height : textH};
    setContentSize(boxed ? box : Size{textW, textH});

    float top = box.height;
    if (vAlign_ == TextVAlign::Center) top = (box.height + textH) / 2;
    if (vAlign_ == TextVAlign::Bottom) top = textH;
    auto lineStart = [&](size_t line) {
        const float w = widths[line];
        if (hAlign_ == TextHAlign::Center) return (box.width - w) / 2;
        if (hAlign_ == TextHAlign::Right) return box.width - w;
        return 0.f;
    };

    size_t line = 0;
    float pen = lineStart(0);
    for (size_t i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        auto letter = std::make_unique<Letter>(*this, c);
        const float lineTop = top - lineH * static_cast<float>(line);
        if (c == U'\n') {
            letter->setVisible(false);
            letter->setPosition(pen, lineTop - lineH / 2);
            letters_.push_back(addChild(std::move(letter)));
            pen = lineStart(++line);
            continue;
        }
        const Glyph g = font_->glyph(c);
        if (g.texture) letter->setTexture(g.texture);
        letter->setContentSize(g.size);
        letter->setPosition(pen + g.size.width / 2, lineTop - g.size.height / 2);
        letters_.push_back(addChild(std::move(letter)));
        pen += g.advance;
        if (i + 1 < chars.size() && chars[i + 1] != U'\n') pen += font_->kerning(c, chars[i + 1]);
    }
}

}  // namespace eng
