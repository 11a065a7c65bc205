#pragma once
// Activity 13: three pairs of pictures in two columns of round buttons, the left parts in order,
// the right parts shuffled; the child draws a line from each right part to its left part.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "eng/DrawNode.h"
#include "eng/Label.h"
#include "eng/Scene.h"
#include "eng/Sprite.h"
#include "frame/ActivityFrame.h"

class View13_MatchBodyPart : public ActivityFrame {
public:
    static std::unique_ptr<eng::Scene> scene();
    View13_MatchBodyPart();
    const char* typeName() const override { return "View13_MatchBodyPart"; }

    // The buttons grow in and the hand starts showing the first pair.
    void ViewStart();

private:
    void drawRound() override;
    void buildPlayArea() override;
    // Its matches are praised by the panel, and nothing else speaks.
    std::vector<std::string> roundSounds() const override { return {}; }
    void revealPlayArea() override { ViewStart(); }
    void touchBegan(eng::Vec2 at) override;
    void touchMoved(eng::Vec2 at) override;
    void touchEnded(eng::Vec2 at) override;
    RoundAnswer answer() const override;
    // The right parts not matched yet, top to bottom, each to be drawn to a left part (top
    // to bottom).
    std::vector<FocusItem> focusItems() const override;

    std::vector<int> pictureOrder;  // entries 0, 1, 2 choose the round's pairs
    std::vector<int> slotOrder;     // entry i is the right-column slot of pair i
    std::array<eng::Sprite*, 3> leftButtons{};   // tagged with their pair
    std::array<eng::Sprite*, 3> rightButtons{};  // opacity 255 until matched
    std::array<eng::Sprite*, 3> leftPictures{};
    std::array<eng::Sprite*, 3> rightPictures{};
    std::array<eng::DrawNode*, 3> lineLayers{};  // the line of pair i
    eng::Sprite* dragProbe = nullptr;  // follows the finger, hidden behind the background
    eng::Sprite* hintHand = nullptr;
    eng::Label* title = nullptr;
    bool dragging = false;
    int currentPair = 1;
};
