#pragma once
// Activity 12: the picture of an object without its name; the child fills the blank with the
// letter the name starts with, on the 26-letter keyboard.

#include <memory>
#include <string>
#include <vector>

#include "eng/Label.h"
#include "eng/Scene.h"
#include "eng/Sprite.h"
#include "frame/ActivityFrame.h"
#include "frame/quiz/Keyboard.h"

class View12_FindStartLetter : public ActivityFrame {
public:
    static std::unique_ptr<eng::Scene> scene();
    View12_FindStartLetter();
    const char* typeName() const override { return "View12_FindStartLetter"; }

private:
    void drawRound() override;
    void buildPlayArea() override;
    // The pictured object's word, spoken when its letter is found.
    std::vector<std::string> roundSounds() const override { return {spokenObject()}; }
    std::string spokenObject() const;
    void touchBegan(eng::Vec2 at) override;
    RoundAnswer answer() const override { return letterButtons.answer(letterIndex); }
    std::vector<FocusItem> focusItems() const override { return letterButtons.focusItems(); }

    int letterIndex = 0;  // the object and the letter of the round
    Keyboard letterButtons;
    eng::Sprite* objectPicture = nullptr;
    eng::Label* instructionLabel = nullptr;
    eng::Label* blankLabel = nullptr;
    eng::Label* answerLabel = nullptr;  // "?" until the right letter; tagged letterIndex
};
