#pragma once
// A round of the missing-letter activities (the object's name, the number's name, the shape's
// name): a picture, its word spelt one label per letter with two letters blanked out, and the
// 26-letter keyboard. The blank to fill blinks; the right key puts its letter back and the other
// blank starts blinking; the second right key completes the word, which jumps and is spoken,
// and a new round follows 2 s later. The activities differ in their words, pictures and voices,
// where each word starts, whether every right letter is praised or only the whole word, and
// whether the picture swings when the word is complete.
//
// Input is never locked here: the background's running actions are the busy flag, and a tap
// that comes while the background is busy is ignored entirely.

#include <span>
#include <string>
#include <vector>

#include "eng/Label.h"
#include "eng/Sprite.h"
#include "frame/ActivityFrame.h"
#include "frame/Feedback.h"
#include "frame/quiz/Keyboard.h"

// Where the first letter of one word stands (window x; letter i stands 40 further per letter).
struct WordStart {
    int word;
    float x;
};

struct MissingLetterContent {
    const std::vector<std::string>* words;    // lower case a to z only: every letter has its key
    const std::vector<std::string>* letters;  // entry k is the letter of key k, put back on a blank
    const char* pictureFile;                  // numbered by the word index
    const char* voiceFile;                    // numbered by the word index + voiceFirst
    int voiceFirst;
    std::span<const WordStart> starts;  // the words that do not start at otherStart
    float otherStart;
    bool praiseEveryLetter;  // otherwise only the complete word is praised
    bool swingOnCompletion;  // the picture swings out and back when the word is complete
    SceneFactory nextScene;
};

class MissingLetterQuiz : public ActivityFrame {
protected:
    explicit MissingLetterQuiz(const MissingLetterContent& content);

private:
    // The word, then which of its letters are blanked out and in which order.
    void drawRound() override;
    void buildPlayArea() override;
    // The wrong key's sounds and the word, spoken when it is complete.
    std::vector<std::string> roundSounds() const override;
    void revealPlayArea() override;
    void computerArrived() override;
    void touchBegan(eng::Vec2 at) override;
    RoundAnswer answer() const override;
    std::vector<FocusItem> focusItems() const override { return letterButtons.focusItems(); }

    bool busy() const { return background->getNumberOfRunningActions() > 0; }
    std::string spokenWord() const;
    float wordStart() const;
    eng::Label& currentBlank() const;
    void rightLetter(int key);
    void wordComplete();
    void swingPicture();

    MissingLetterContent content_;
    int wordIndex = 0;
    int wordLength = 0;
    std::vector<int> letterOrder;  // entries 0 and 1: the first and the second blank
    int filledBlanks = 0;
    Keyboard letterButtons;  // key k is the letter 'a' + k
    eng::Sprite* objectPicture = nullptr;
    std::vector<eng::Label*> letterLabels;  // a blank shows "_" and is tagged with its letter's code
};
