/*
 * Puts one sprite per answer key on a layer from a fixed table of places, then finds the key under
 * a point, fades the keys in and lists them for focus. The table index is the key index
 * throughout: it picks the picture, the tag and the slot in keys_. The sprites are held as plain
 * pointers, so the keyboard is usable only while the layer still has them.
 */
#include "frame/quiz/Keyboard.h"

#include <array>
#include <span>

#include "eng/Actions.h"
#include "frame/ActivityFrame.h"
#include "frame/quiz/KeyTyping.h"

namespace {

// Letter k is the k-th letter of the alphabet.
constexpr std::array<eng::Vec2, 26> kLetterKeys{{
    {288, 311}, {351, 310}, {414, 310}, {478, 309}, {540, 310}, {602, 309}, {665, 310}, {727, 309},
    {260, 255}, {322, 254}, {383, 254}, {446, 254}, {508, 253}, {570, 254}, {631, 255}, {694, 254}, {755, 254},
    {259, 202}, {321, 200}, {384, 201}, {445, 200}, {508, 200}, {570, 201}, {633, 201}, {695, 199}, {756, 200},
}};

// Key k is the number k + 1.
constexpr std::array<eng::Vec2, 20> kNumberKeys{{
    {296, 311}, {381, 311}, {466, 311}, {550, 311}, {634, 311}, {722, 311},
    {262, 256}, {342, 255}, {424, 256}, {508, 255}, {590, 255}, {672, 255}, {754, 256},
    {261, 196}, {343, 196}, {425, 196}, {508, 196}, {591, 196}, {673, 196}, {753, 196},
}};

}  // namespace

Keyboard::Keyboard(eng::Node& layer, Layout layout, bool transparent, std::function<bool()> busy) {
    const bool letters = layout == Layout::Letters;
    const std::span<const eng::Vec2> places = letters ? std::span<const eng::Vec2>(kLetterKeys)
                                                      : std::span<const eng::Vec2>(kNumberKeys);
    const char* file = letters ? "V1_Button_%d.png" : "V4_Button_%d.png";
    for (size_t k = 0; k < places.size(); ++k) {
        // The picture number is k itself, not k + 1, so on the number layout the key for 1 asks
        // for number 0.
        auto* key = layer.addChild(eng::Sprite::create(numbered(file, static_cast<int>(k))));
        if (transparent) key->setOpacity(0);
        key->setTag(static_cast<int>(k));
        key->setPosition(places[k]);
        keys_.push_back(key);
    }
    // This has to follow the loop: the typing node gets its own copy of keys_, and a key added
    // later could not be typed.
    layer.addChild(KeyTyping::create(keys_, letters, std::move(busy)));
}

int Keyboard::keyAt(eng::Vec2 point) const {
    for (size_t k = 0; k < keys_.size(); ++k)
        if (keys_[k]->getBoundingBox().containsPoint(point)) return static_cast<int>(k);
    return -1;
}

void Keyboard::fadeIn(double firstDelay, double step) const {
    // With a step of 0.1, key 25 starts 2.5 s after firstDelay and is opaque at 2.7 s; a step of 0
    // brings all keys in together.
    for (size_t k = 0; k < keys_.size(); ++k)
        keys_[k]->runAction(eng::act::sequence(eng::act::delay(firstDelay + step * static_cast<double>(k)),
                                               eng::act::fadeTo(0.2, 255)));
}

// The keys stand in rows in the order of their letters and numbers.
std::vector<FocusItem> Keyboard::focusItems() const {
    std::vector<FocusItem> items;
    for (const eng::Sprite* key : keys_) items.push_back({key});
    return items;
}
