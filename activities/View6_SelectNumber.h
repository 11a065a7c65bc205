#pragma once
// Activity 6: count the pictures on the computer (one to ten copies of one object, laid out by
// their number) and tap that number on the 20-key keypad.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "frame/quiz/NumberKeypadRound.h"
#include "eng/Scene.h"
#include "eng/Sprite.h"

class View6_SelectNumber : public NumberKeypadRound {
public:
    static std::unique_ptr<eng::Scene> scene();
    View6_SelectNumber();
    const char* typeName() const override { return "View6_SelectNumber"; }

private:
    void drawRound() override;
    // The keypad, then the pictures of one object, invisible until the reveal.
    void buildPlayArea() override;
    // The count, spoken when it is found; a wrong one makes no sound.
    std::vector<std::string> roundSounds() const override { return {spokenCount()}; }
    std::string spokenCount() const;
    void revealPlayArea() override;
    void computerArrived() override;
    void numberTapped(int number) override;
    int rightNumber() const override { return objectCount; }

    // Each picture, one after another, flashes `times` times to the colour and back.
    void flashPictures(eng::Color3B colour, int times);

    int objectCount = 1;                           // 1 to 10
    std::array<eng::Sprite*, 10> countedObjects{};  // the first objectCount exist
};
