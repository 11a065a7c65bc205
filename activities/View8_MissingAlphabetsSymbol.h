#pragma once
// Activity 8: the name of a shape with two letters missing, under the shape's picture; the
// complete word is praised and the shape swings out and back.

#include <memory>

#include "frame/quiz/MissingLetterQuiz.h"
#include "eng/Scene.h"

class View8_MissingAlphabetsSymbol : public MissingLetterQuiz {
public:
    static std::unique_ptr<eng::Scene> scene();
    View8_MissingAlphabetsSymbol();
    const char* typeName() const override { return "View8_MissingAlphabetsSymbol"; }
};
