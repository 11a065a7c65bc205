#pragma once
// Activity 14: the picture of a body part above three name cards; the child taps the card that
// names it.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "eng/Label.h"
#include "eng/Scene.h"
#include "eng/Sprite.h"
#include "frame/ActivityFrame.h"

class View14_SelectBodyName : public ActivityFrame {
public:
    static std::unique_ptr<eng::Scene> scene();
    View14_SelectBodyName();
    const char* typeName() const override { return "View14_SelectBodyName"; }

    // The picture and the cards grow in.
    void ViewStart();

private:
    void drawRound() override;
    void buildPlayArea() override;
    // A wrong card's sound and the body part's name, spoken when its card is found.
    std::vector<std::string> roundSounds() const override { return {kWrongCardSound, spokenName()}; }
    std::string spokenName() const;
    void revealPlayArea() override { ViewStart(); }
    void touchBegan(eng::Vec2 at) override;
    // Card 0 names the picture.
    RoundAnswer answer() const override { return tapOneOf(cards, 0); }
    // The cards by their slots, left to right.
    std::vector<FocusItem> focusItems() const override;
    void judge(size_t card);

    static constexpr const char* kWrongCardSound = "no no.mp3";

    std::vector<int> pictureOrder;  // entry 0 is the round's body part, 1 and 2 the wrong names
    std::vector<int> slotOrder;     // entry i is the slot of card i
    eng::Sprite* bodyPartPicture = nullptr;  // tagged with its body part
    std::array<eng::Sprite*, 3> cards{};     // card 0 names the picture
    std::array<eng::Sprite*, 3> namePictures{};
    eng::Label* title = nullptr;
    unsigned lastWrongSound = 0;
};
