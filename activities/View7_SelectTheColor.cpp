#include "activities/View7_SelectTheColor.h"

#include "app/Globals.h"
#include "eng/Actions.h"

namespace {

// The whole frame, with the computer's entrance; the play area comes 2 s after creation.
constexpr FrameRow kFrameRow = FrameRow::entrance(2);

constexpr int kColours = 15;
// Stands on the computer's screen by the middle of its bottom edge, so it grows and shakes
// from there.
constexpr eng::Vec2 kObjectPlace{495, 455};
constexpr eng::Vec2 kObjectAnchor{0.5f, 0};
constexpr const char* kObjectFile = "V7_Computer_Object_%d.png";

const ThreeChoiceContent kContent{.choices = kColours,
                                  .buttonFile = "V7_Computer_NormalButton_%d.png",
                                  .voiceFile = "V7_Vocal_Color_%d.mp3",  // numbered 1 to 15
                                  .voiceFirst = 1,
                                  .blink = {200, 0, 0},
                                  .nextRound = &View7_SelectTheColor::scene};

}  // namespace

std::unique_ptr<eng::Scene> View7_SelectTheColor::scene() {
    return eng::Scene::createWith(eng::createNode<View7_SelectTheColor>());
}

View7_SelectTheColor::View7_SelectTheColor() : ThreeChoiceQuiz(kFrameRow, kContent) {}

void View7_SelectTheColor::buildPlayArea() {
    colourObject = addChild(eng::Sprite::create(numbered(kObjectFile, choiceOrder[0])));
    colourObject->setPosition({DesignX(kObjectPlace.x), DesignY(kObjectPlace.y)});
    colourObject->setAnchorPoint(kObjectAnchor);
    colourObject->setScale(0);
    glowBehind(*colourObject, true);
    subject = colourObject;

    buildAnswerButtons();
    startBlinking();
}

void View7_SelectTheColor::revealPlayArea() {
    using namespace eng::act;
    growButtons();
    colourObject->runAction(easeBackOut(scaleTo(0.5, 1)));
}
