#pragma once
// A round of the picture-and-word activities (the first letter, the number): the picture drops
// onto the computer with its word below, and the child taps its key. The activities differ in
// their words, pictures, keys and in their own steps on a right answer.

#include <string>
#include <vector>

#include "eng/Label.h"
#include "eng/Sprite.h"
#include "frame/ActivityFrame.h"
#include "frame/quiz/Keyboard.h"

struct PictureWordContent {
    const std::vector<std::string>* words;  // word n belongs to picture n and to key n
    const char* pictureFile;                // numbered by n
    eng::Vec2 picturePlace;                 // on the computer's screen
    Keyboard::Layout keys;
    const char* voiceFile;  // numbered by n + voiceFirst
    int voiceFirst;
};

class PictureWordQuiz : public ActivityFrame {
protected:
    PictureWordQuiz(const FrameRow& row, const PictureWordContent& content) : ActivityFrame(row), content_(content) {}

    // The word (hidden), the picture waiting above the screen with its glow, the keys.
    void buildPlayArea() override;
    // The right key: the activity's own steps.
    virtual void rightAnswer(int key) = 0;
    // The round's word, spoken when its key is found.
    std::string spokenWord() const;

    std::vector<int> objectOrder;  // entry 0 is the round's picture
    Keyboard keys;
    eng::Sprite* objectPicture = nullptr;  // tagged with its index
    eng::Label* wordLabel = nullptr;

private:
    void revealPlayArea() override;
    void computerArrived() override;
    void touchBegan(eng::Vec2 at) override;

    // A wrong key makes no sound of its own.
    std::vector<std::string> roundSounds() const override { return {spokenWord()}; }
    RoundAnswer answer() const override { return keys.answer(objectPicture->getTag()); }
    std::vector<FocusItem> focusItems() const override { return keys.focusItems(); }

    PictureWordContent content_;
};
