#pragma once
// Activity 5: the name of a number, one to twenty, with two letters missing, under the number's
// picture; only the complete word is praised.

#include <memory>

#include "frame/quiz/MissingLetterQuiz.h"
#include "eng/Scene.h"

class View5_MissingNumber : public MissingLetterQuiz {
public:
    static std::unique_ptr<eng::Scene> scene();
    View5_MissingNumber();
    const char* typeName() const override { return "View5_MissingNumber"; }
};
