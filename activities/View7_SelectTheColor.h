#pragma once
// Activity 7: an object painted in one colour on the computer, and three colour buttons below
// it; the child taps the object's colour.

#include <memory>

#include "frame/quiz/ThreeChoiceQuiz.h"
#include "eng/Scene.h"
#include "eng/Sprite.h"

class View7_SelectTheColor : public ThreeChoiceQuiz {
public:
    static std::unique_ptr<eng::Scene> scene();
    View7_SelectTheColor();
    const char* typeName() const override { return "View7_SelectTheColor"; }

private:
    void buildPlayArea() override;
    void revealPlayArea() override;

    eng::Sprite* colourObject = nullptr;
};
