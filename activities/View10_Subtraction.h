#pragma once
// Activity 10: a subtraction with a difference from 3 to 20; the child taps the difference on
// the keypad.

#include <memory>

#include "frame/quiz/ArithmeticQuiz.h"
#include "eng/Scene.h"

class View10_Subtraction : public ArithmeticQuiz {
public:
    static std::unique_ptr<eng::Scene> scene();
    View10_Subtraction();
    const char* typeName() const override { return "View10_Subtraction"; }
};
