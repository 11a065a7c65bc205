#pragma once
// Activity 2: the name of an object with two letters missing, under its picture; every right
// letter is praised.

#include <memory>

#include "frame/quiz/MissingLetterQuiz.h"
#include "eng/Scene.h"

class View2_MissingWord : public MissingLetterQuiz {
public:
    static std::unique_ptr<eng::Scene> scene();
    View2_MissingWord();
    const char* typeName() const override { return "View2_MissingWord"; }
};
