/*
 * Deals three choices to three shuffled slots and judges the first button found under a tap. Entry
 * 0 of choiceOrder is the asked choice, so button 0 carries the right tag and the spoken voice
 * uses the same entry. drawRound must run before buildAnswerButtons, the buttons must exist before
 * RandomEffect first fires, and subject must be set before a tap is judged.
 */
#include "frame/quiz/ThreeChoiceQuiz.h"

#include "app/Globals.h"
#include "eng/Actions.h"
#include "eng/Engine.h"

namespace {

constexpr std::array<eng::Vec2, 3> kSlots{{{322, 254}, {510, 254}, {694, 254}}};
constexpr double kBlinkEvery = 5;
constexpr double kGrowStep = 0.3;

}  // namespace

void ThreeChoiceQuiz::drawRound() {
    // There must be at least three choices, because buildAnswerButtons reads entries 0 to 2.
    choiceOrder = shuffledOrder(content_.choices);
    slotOrder = shuffledOrder(static_cast<int>(kSlots.size()));
}

std::string ThreeChoiceQuiz::spokenChoice() const {
    return numbered(content_.voiceFile, choiceOrder[0] + content_.voiceFirst);
}

void ThreeChoiceQuiz::buildAnswerButtons() {
    for (size_t i = 0; i < answerButtons.size(); ++i) {
        auto* button = addChild(eng::Sprite::create(numbered(content_.buttonFile, choiceOrder[i])));
        const eng::Vec2 slot = kSlots[static_cast<size_t>(slotOrder[i])];
        button->setPosition(DesignX(slot.x), DesignY(slot.y));
        button->setScale(0);
        answerButtons[i] = button;
    }
    answerButtons[0]->setTag(kRightTag);
}

std::vector<FocusItem> ThreeChoiceQuiz::focusItems() const {
    std::vector<FocusItem> items(answerButtons.size());
    // Inverts slotOrder: with {2, 0, 1}, button 0 stands in the last slot and the list becomes
    // buttons 1, 2, 0.
    for (size_t i = 0; i < answerButtons.size(); ++i) items[static_cast<size_t>(slotOrder[i])] = {answerButtons[i]};
    return items;
}

void ThreeChoiceQuiz::startBlinking() { schedule([this] { RandomEffect(); }, kBlinkEvery, "RandomEffect"); }

void ThreeChoiceQuiz::growButtons() {
    using namespace eng::act;
    // Each button starts as the one before it finishes, and the third is full size at 0.9 s.
    for (size_t j = 0; j < answerButtons.size(); ++j)
        answerButtons[j]->runAction(sequence(delay(kGrowStep * static_cast<double>(j)), easeBackIn(scaleTo(0.3, 1))));
}

void ThreeChoiceQuiz::RandomEffect() {
    using namespace eng::act;
    const auto pick = eng::Engine::current().random().draw32() % answerButtons.size();
    // Two rounds of 0.4 s take 0.8 s, so one blink is over long before the next comes 5 s later.
    answerButtons[pick]->runAction(repeat(sequence(tintTo(0.2, content_.blink), tintTo(0.2, 255, 255, 255)), 2));
}

// Buttons still at scale 0 have empty boxes, so nothing answers before they grow.
void ThreeChoiceQuiz::touchBegan(eng::Vec2 at) {
    for (auto* button : answerButtons) {
        if (!button->getBoundingBox().containsPoint(at)) continue;
        pressBounce(*button);
        const bool right = button->getTag() == kRightTag;
        // Locked before either branch, so a second tap cannot be judged while the first answer
        // plays out.
        lockInput();
        if (right)
            rightAnswer();
        else
            wrongAnswer();
        return;
    }
}

// Input stays locked until the next round's scene exists.
void ThreeChoiceQuiz::rightAnswer() {
    rightAnswerBegins();
    greenTintFlash(*subject);
    playOnce(spokenChoice());
    praise(*panel, *background);
    rightAnswerGrow(*subject, content_.nextRound, 0);
}

void ThreeChoiceQuiz::wrongAnswer() {
    redTintFlash(*subject);
    shakeSubject();
}
