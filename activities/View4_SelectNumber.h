#pragma once
// Activity 4: recognise a number from 1 to 20. The picture of the number and the number in
// words on the computer, the 20-key keypad below.

#include <memory>

#include "frame/quiz/PictureWordQuiz.h"
#include "eng/Scene.h"

class View4_SelectNumber : public PictureWordQuiz {
public:
    static std::unique_ptr<eng::Scene> scene();
    View4_SelectNumber();
    const char* typeName() const override { return "View4_SelectNumber"; }

private:
    void drawRound() override;
    void rightAnswer(int key) override;
};
