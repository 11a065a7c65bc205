#pragma once
// Activity 9: an addition with a sum from 3 to 20; the child taps the sum on the keypad.

#include <memory>

#include "frame/quiz/ArithmeticQuiz.h"
#include "eng/Scene.h"

class View9_Addition : public ArithmeticQuiz {
public:
    static std::unique_ptr<eng::Scene> scene();
    View9_Addition();
    const char* typeName() const override { return "View9_Addition"; }
};
