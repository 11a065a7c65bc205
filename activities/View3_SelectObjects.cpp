#include "activities/View3_SelectObjects.h"

#include <algorithm>

#include "app/Globals.h"
#include "app/WordLists.h"
#include "eng/Actions.h"
#include "eng/Engine.h"

namespace {

// The whole frame, but the computer is always in place: the play area comes 1 s after creation.
constexpr FrameRow kFrameRow{.background = "Common_BG.png",
                             .butterflies = true,
                             .objects = BackgroundObjects::PopIn,
                             .starlight = true,
                             .computer = ComputerStand::InPlace,
                             .playAreaAfter = 1,
                             .wander = true};

constexpr int kObjects = 26;  // object k: word k of Objname1, the voice of activity 1's object k
constexpr eng::Vec2 kWordPlace{500, 545};
constexpr float kWordSize = 110;
// The word waits this far above its place until the reveal.
constexpr float kWordDrop = 700;
// Ice-Cream, Watermelon and Xylophone would not fit the screen at full size.
constexpr std::array<int, 3> kLongWords{8, 22, 23};
constexpr float kLongWordScale = 0.7f;

const ThreeChoiceContent kContent{.choices = kObjects,
                                  .buttonFile = "V3_Computer_NormalButton_%d.png",
                                  .voiceFile = "V1_Vocal_%d.mp3",
                                  .voiceFirst = 0,
                                  .blink = {150, 150, 150},
                                  .nextRound = &View3_SelectObjects::scene};

}  // namespace

std::unique_ptr<eng::Scene> View3_SelectObjects::scene() {
    return eng::Scene::createWith(eng::createNode<View3_SelectObjects>());
}

View3_SelectObjects::View3_SelectObjects() : ThreeChoiceQuiz(kFrameRow, kContent) {}

void View3_SelectObjects::buildPlayArea() {
    const int asked = choiceOrder[0];
    auto word = eng::Label::createWithTTF(Objname1[static_cast<size_t>(asked)], "CooperBlackStd.ttf", kWordSize);
    word->setPosition({DesignX(kWordPlace.x), DesignY(kWordPlace.y) + kWordDrop});
    word->setColor({255, 255, 255});
    if (std::find(kLongWords.begin(), kLongWords.end(), asked) != kLongWords.end()) word->setScale(kLongWordScale);
    wordLabel = addChild(std::move(word));
    subject = wordLabel;

    buildAnswerButtons();

    // Where the word starts; it sparkles there when the right picture is found.
    wordSparkle = addChild(eng::ParticleSystem::create("starlight.plist"));
    if (wordSparkle) {
        wordSparkle->setPosition(wordLabel->getPosition());
        wordSparkle->stopSystem();
    }

    startBlinking();
    eng::Engine::current().ads().showBannerAd();
}

void View3_SelectObjects::revealPlayArea() {
    using namespace eng::act;
    growButtons();
    wordLabel->runAction(easeBackOut(moveTo(0.5, wordLabel->getPosition() - eng::Vec2{0, kWordDrop})));
}

void View3_SelectObjects::rightAnswerBegins() {
    if (wordSparkle) wordSparkle->resetSystem();
}

// A shorter shake than the other activities': input comes back as soon as the word settles
// (1.2 s), after one slower wobble.
void View3_SelectObjects::shakeSubject() {
    using namespace eng::act;
    const float scale = wordLabel->getScale();
    wordLabel->runAction(
        sequence(easeBackIn(scaleTo(0.5, scale + 0.1f)), easeBackOut(scaleTo(0.7, scale)), call(unlockInput)));
    wordLabel->runAction(sequence(rotateBy(0.3, 10), rotateBy(0.3, -10), rotateBy(0.3, -10), rotateBy(0.3, 10)));
}
