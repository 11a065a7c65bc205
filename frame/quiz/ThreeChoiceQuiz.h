#pragma once
// A round of the three-button activities (the object for a word, the colour of an object): the
// round's subject on the computer and three picture buttons below it, the right one in a random
// slot. The activities differ in their choices, buttons, subject and voice, and in how the
// subject shakes on a wrong answer.

#include <array>
#include <string>
#include <vector>

#include "eng/Math.h"
#include "eng/Node.h"
#include "eng/Sprite.h"
#include "frame/ActivityFrame.h"
#include "frame/Feedback.h"

struct ThreeChoiceContent {
    int choices;             // choice n is button n and voice n
    const char* buttonFile;  // numbered by the choice
    const char* voiceFile;   // numbered by the choice + voiceFirst
    int voiceFirst;
    eng::Color3B blink;      // RandomEffect's tint
    SceneFactory nextRound;
};

class ThreeChoiceQuiz : public ActivityFrame {
public:
    // One of the three buttons, at random, dims and comes back twice; every 5 s, whatever the
    // round is doing.
    void RandomEffect();

protected:
    ThreeChoiceQuiz(const FrameRow& row, const ThreeChoiceContent& content) : ActivityFrame(row), content_(content) {}

    // The round's choices, then the slots, each from its own shuffle.
    void drawRound() override;
    // The three buttons in their slots at scale 0; the round's own is tagged kRightTag.
    void buildAnswerButtons();
    // RandomEffect every 5 s, from the end of the play area's building.
    void startBlinking();
    // Button j grows after 0.3 * j s.
    void growButtons();
    // The first step of a right answer, before the subject flashes.
    virtual void rightAnswerBegins() {}
    // After a wrong button, while the subject flashes red; input comes back at its end.
    virtual void shakeSubject() { wrongShake(*subject); }

    static constexpr int kRightTag = 1;

    std::vector<int> choiceOrder;  // entry 0 is asked, entries 1 and 2 are the wrong buttons
    std::vector<int> slotOrder;    // button i stands in slot slotOrder[i]
    std::array<eng::Sprite*, 3> answerButtons{};
    eng::Node* subject = nullptr;  // flashes, grows and shakes with the answers

private:
    void touchBegan(eng::Vec2 at) override;
    // The asked button stands first.
    RoundAnswer answer() const override { return tapOneOf(answerButtons, 0); }
    // The asked choice, spoken when it is found (a wrong one makes no sound of its own).
    std::vector<std::string> roundSounds() const override { return {spokenChoice()}; }
    std::string spokenChoice() const;
    // The buttons by their slots, left to right.
    std::vector<FocusItem> focusItems() const override;
    void rightAnswer();
    void wrongAnswer();

    ThreeChoiceContent content_;
};
