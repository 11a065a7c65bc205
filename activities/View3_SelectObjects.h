#pragma once
// Activity 3: read a word and tap its picture. The word drops onto the computer, three
// pictures grow below it. Every round asks for the banner ad.

#include <memory>

#include "frame/quiz/ThreeChoiceQuiz.h"
#include "eng/Label.h"
#include "eng/ParticleSystem.h"
#include "eng/Scene.h"

class View3_SelectObjects : public ThreeChoiceQuiz {
public:
    static std::unique_ptr<eng::Scene> scene();
    View3_SelectObjects();
    const char* typeName() const override { return "View3_SelectObjects"; }

private:
    void buildPlayArea() override;
    void revealPlayArea() override;
    void rightAnswerBegins() override;
    void shakeSubject() override;

    eng::Label* wordLabel = nullptr;
    eng::ParticleSystem* wordSparkle = nullptr;
};
