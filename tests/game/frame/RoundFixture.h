#pragma once
// What the frame and activity tests share: a harness with the globals as launch leaves them,
// the way from a point of the squeezed activity layer to the screen, and look-ups in a round.

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "Harness.h"
#include "app/Globals.h"
#include "eng/Label.h"
#include "eng/Layer.h"
#include "eng/Scene.h"
#include "eng/Sprite.h"

namespace test {

// The node a look-up must have found; a missing one fails the test instead of crashing it.
template <class T>
T& must(T* node) {
    if (!node) throw std::runtime_error("not in the round");
    return *node;
}

// A tap on the middle of a move's node, or a drag from the middle of one to the middle of the
// other, as a finger makes it.
inline eng::Vec2 centreOf(const eng::Node& node) {
    const eng::Size size = node.getContentSize();
    return node.convertToWorldSpace({size.width / 2, size.height / 2});
}
template <class Move>
void makeMove(Harness& h, const Move& m) {
    const eng::Vec2 from = centreOf(*m.from);
    if (!m.to) return h.tap(from.x, from.y);
    const eng::Vec2 to = centreOf(*m.to);
    h.down(from.x, from.y);
    constexpr int kSteps = 12;
    for (int i = 1; i <= kSteps; ++i) {
        const eng::Vec2 at = from + (to - from) * (static_cast<float>(i) / kSteps);
        h.move(at.x, at.y);
    }
    h.up(to.x, to.y);
}

class RoundTest : public ::testing::Test {
protected:
    RoundTest() {
        // As launch leaves them on a landscape screen.
        KRO_isIphone5 = true;
        KRO_I5_Width = 44;
        // The rounds' own sounds, heard alone: the spoken instruction has tests of its own.
        SpokenInstructions = false;
    }

    // The running scene's layer.
    eng::Node& round() {
        eng::Scene* scene = h.engine.director().getRunningScene();
        return *scene->getChildren().front();
    }

    // A point of the activity layer as the finger meets it: the layer is squeezed to 0.8 of
    // its width about the screen's centre line.
    static eng::Vec2 onScreen(eng::Vec2 layerPoint) { return {512 + (layerPoint.x - 512) * 0.8f, layerPoint.y}; }
    void tapLayer(eng::Vec2 layerPoint) {
        const eng::Vec2 p = onScreen(layerPoint);
        h.tap(p.x, p.y);
    }

    // The first direct child of the round that is a sprite drawn from a file starting with `prefix`.
    eng::Sprite* sprite(std::string_view prefix) {
        for (const auto& child : round().getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(child.get()); s && s->getFileName().starts_with(prefix)) return s;
        return nullptr;
    }
    eng::Sprite* spriteNamed(std::string_view file) {
        for (const auto& child : round().getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(child.get()); s && s->getFileName() == file) return s;
        return nullptr;
    }
    // The number in a numbered file name: "V1_Object_7.png" gives 7.
    static int numberIn(const std::string& file) {
        const auto end = file.find_last_of("0123456789");
        auto start = end;
        while (start > 0 && std::isdigit(static_cast<unsigned char>(file[start - 1]))) --start;
        return std::stoi(file.substr(start, end - start + 1));
    }
    eng::Label* label(std::string_view text) {
        for (const auto& child : round().getChildren())
            if (auto* l = dynamic_cast<eng::Label*>(child.get()); l && l->getString() == text) return l;
        return nullptr;
    }
    int count(const std::string& effect) const { return h.audio->count(effect); }
    bool inputOn() { return h.engine.events().isEnabled(); }
    int rounds(const std::string& name) const {
        return static_cast<int>(std::count(h.scenes.begin(), h.scenes.end(), name));
    }

    Harness h;
};

}  // namespace test
