#pragma once
// Text in a TrueType font. Every character is a node of its own (a letter) that actions can
// run on; letters are placed with the font's advances and kerning. Letters take the label's
// colour and opacity, multiplied with their own. With dimensions set, the text is aligned in
// that box and the box is the label's content size; otherwise the content size is the text's.
// With a shadow, all the letters' shadows are drawn before the letters, each under its letter.

#include <memory>
#include <string>
#include <vector>

#include "eng/Node.h"
#include "eng/Resources.h"

namespace eng {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

class Label : public Node {
public:
    Label();
    static std::unique_ptr<Label> createWithTTF(const std::string& text, const std::string& fontFile,
                                                float fontSize, Size dimensions = {},
                                                TextHAlign hAlign = TextHAlign::Left,
                                                TextVAlign vAlign = TextVAlign::Top);
    const char* typeName() const override { return "Label"; }

    // UTF-8; "\n" breaks the line. Replacing the text rebuilds the letters.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    void setAlignment(TextHAlign h, TextVAlign v);
    TextHAlign getHorizontalAlignment() const { return hAlign_; }
    TextVAlign getVerticalAlignment() const { return vAlign_; }
    void enableShadow(Color4B color, Size offset, int blur);
    bool hasShadow() const { return shadow_; }
    Color4B getShadowColor() const { return shadowColor_; }
    Size getShadowOffset() const { return shadowOffset_; }
    int getShadowBlur() const { return shadowBlur_; }

    const std::string& getFontFile() const { return fontFile_; }
    float getFontSize() const { return fontSize_; }
    Font* getFont() const { return font_.get(); }

    // Characters of the text (line breaks count), and the letter node of one of them.
    int getStringLength() const { return static_cast<int>(letters_.size()); }
    Node* getLetter(int index) const;

protected:
    void visitChildren(Renderer& renderer, const Affine& world, bool negative) override;

private:
    void relayout();

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 12;
    std::shared_ptr<Font> font_;
    Size dimensions_;
    TextHAlign hAlign_ = TextHAlign::Left;
    TextVAlign vAlign_ = TextVAlign::Top;
    bool shadow_ = false;
    Color4B shadowColor_{0, 0, 0, 255};
    Size shadowOffset_;
    int shadowBlur_ = 0;
    std::vector<Node*> letters_;
};

}  // namespace eng
