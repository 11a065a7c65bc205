#pragma once
// Activity 1: find the first letter of a word. The picture of an object and its name on the
// computer, the 26-letter keyboard below.

#include <memory>

#include "frame/quiz/PictureWordQuiz.h"
#include "eng/Scene.h"

class View1_SelectAlphabets : public PictureWordQuiz {
public:
    static std::unique_ptr<eng::Scene> scene();
    View1_SelectAlphabets();
    const char* typeName() const override { return "View1_SelectAlphabets"; }

private:
    void drawRound() override;
    void rightAnswer(int key) override;
};
