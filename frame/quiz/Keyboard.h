#pragma once
// The answer keys under the computer. Two layouts: the 26 letters a to z (rows of 8, 9, 9) and
// the numbers 1 to 20 (rows of 6, 7, 7). Key k is a sprite of the layer tagged k; the layer owns
// the sprites, the keyboard only finds them again.

#include <functional>
#include <vector>

#include "eng/Assert.h"
#include "eng/Math.h"
#include "eng/Node.h"
#include "eng/Sprite.h"
#include "app/KeyFocus.h"
#include "frame/ActivityAnswer.h"

class Keyboard {
public:
    enum class Layout { Letters, Numbers };

    Keyboard() = default;
    // Adds the keys to `layer` at z 0; transparent ones still answer touches. `busy`, when
    // given, says whether the round ignores taps on the keys right now (the typed keys heed it).
    Keyboard(eng::Node& layer, Layout layout, bool transparent, std::function<bool()> busy = nullptr);

    static Keyboard letters(eng::Node& layer, bool transparent) { return {layer, Layout::Letters, transparent}; }
    static Keyboard numbers(eng::Node& layer, bool transparent, std::function<bool()> busy = nullptr) {
        return {layer, Layout::Numbers, transparent, std::move(busy)};
    }

    // The first key, in index order, whose box holds the point (layer coordinates); -1 for none.
    int keyAt(eng::Vec2 point) const;
    eng::Sprite& key(int k) const {
        ZUVA_ASSERT(k >= 0 && k < size(), "Keyboard::key(k) with k outside the keyboard");
        return *keys_[static_cast<size_t>(k)];
    }
    int size() const { return static_cast<int>(keys_.size()); }

    // Key `right` is the answer, every other key a wrong one.
    RoundAnswer answer(int right) const {
        ZUVA_ASSERT(right >= 0 && right < size(), "Keyboard::answer(key) with a key outside the keyboard");
        return tapOneOf(keys_, static_cast<size_t>(right));
    }

    // Every key, in reading order: row by row, left to right.
    std::vector<FocusItem> focusItems() const;

    // Key k becomes opaque over 0.2 s after firstDelay + k * step seconds.
    void fadeIn(double firstDelay, double step) const;

private:
    std::vector<eng::Sprite*> keys_;
};
