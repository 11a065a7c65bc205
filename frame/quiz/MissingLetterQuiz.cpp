/*
 * Runs a spelling round in which two letters of a drawn word are blanked and filled in again in a
 * drawn order. drawRound has to come before buildPlayArea, which reads the word index and the
 * letter order. A tap passes the busy test, is turned into a key, and that key's letter code is
 * compared with the tag of the current blank. filledBlanks selects the current blank, and reaching
 * 2 completes the word and starts the wait for the next round.
 */
#include "frame/quiz/MissingLetterQuiz.h"

#include "app/Globals.h"
#include "app/TapSound.h"
#include "eng/Actions.h"
#include "eng/Engine.h"

namespace {

// The whole frame, with the computer's entrance; the play area comes 1 s after creation.
constexpr FrameRow kFrameRow = FrameRow::entrance(1);

constexpr eng::Vec2 kPicturePlace{506, 616};
constexpr float kWordY = 465;
constexpr float kLetterStep = 40;
constexpr const char* kFont = "CooperBlackStd.ttf";
constexpr float kLetterSize = 50;
constexpr eng::Size kLetterBox{100, 100};
constexpr const char* kBlank = "_";
constexpr int kFirstLetterCode = 'a';  // key k is the letter with code 97 + k
constexpr int kBlinkTag = 1;

// How long the background stays busy, counted from the tap.
constexpr double kTapBusy = 0.5;
constexpr double kWrongBusy = 1.3;
constexpr double kNextRoundAfter = 2;

constexpr float kSwingTurn = 240;
constexpr float kSwingShift = 100;

// Hide, 1 s, show, 1 s, for as long as the blank waits for its letter.
void blink(eng::Label& blank) {
    using namespace eng::act;
    blank.runAction(repeatForever(sequence(hide(), delay(1), show(), delay(1))))->setTag(kBlinkTag);
}

}  // namespace

MissingLetterQuiz::MissingLetterQuiz(const MissingLetterContent& content)
    : ActivityFrame(kFrameRow), content_(content) {}

void MissingLetterQuiz::drawRound() {
    filledBlanks = 0;
    // The word list must not be empty, since the remainder would then divide by zero.
    wordIndex = static_cast<int>(eng::Engine::current().random().draw32() % content_.words->size());
    wordLength = static_cast<int>((*content_.words)[static_cast<size_t>(wordIndex)].size());
    // All letter positions are shuffled but only entries 0 and 1 become blanks, so a word needs at
    // least two letters.
    letterOrder = shuffledOrder(wordLength);
}

void MissingLetterQuiz::buildPlayArea() {
    const std::string& word = (*content_.words)[static_cast<size_t>(wordIndex)];
    // The keys start transparent only while IsComputerCome is false; computerArrived then fades
    // them in.
    letterButtons = Keyboard::letters(*this, !IsComputerCome);

    objectPicture = addChild(eng::Sprite::create(numbered(content_.pictureFile, wordIndex)));
    objectPicture->setPosition(DesignX(kPicturePlace.x), DesignY(kPicturePlace.y));
    objectPicture->setScale(0);
    glowBehind(*objectPicture, true);

    const float x0 = wordStart();
    for (int i = 0; i < wordLength; ++i) {
        auto* letter = addChild(eng::Label::createWithTTF(std::string(1, word[static_cast<size_t>(i)]), kFont,
                                                          kLetterSize, kLetterBox, eng::TextHAlign::Left,
                                                          eng::TextVAlign::Top));
        // x0 is already a window x, so only y goes through the design conversion. With x0 = 400,
        // the letter at index 3 stands at 520.
        letter->setPosition(x0 + kLetterStep * static_cast<float>(i), DesignY(kWordY));
        letter->setScale(0);
        letterLabels.push_back(letter);
    }
    for (int blank = 0; blank < 2; ++blank) {
        eng::Label& label = *letterLabels[static_cast<size_t>(letterOrder[static_cast<size_t>(blank)])];
        // The tag has to be read before the text becomes the blank sign, as it is then the blank's
        // only record of its letter: 'c' is kept as 99, which matches key 2 (97 + 2).
        label.setTag(static_cast<unsigned char>(label.getString()[0]));
        label.setString(kBlank);
    }
    blink(currentBlank());
}

std::string MissingLetterQuiz::spokenWord() const {
    return numbered(content_.voiceFile, wordIndex + content_.voiceFirst);
}

std::vector<std::string> MissingLetterQuiz::roundSounds() const {
    return {kWrongAnswerSounds[0], kWrongAnswerSounds[1], spokenWord()};
}

// A word without an entry in starts gets otherStart; if a word were listed twice, the first entry
// would count.
float MissingLetterQuiz::wordStart() const {
    for (const WordStart& start : content_.starts)
        if (start.word == wordIndex) return start.x;
    return content_.otherStart;
}

// Valid only while filledBlanks is 0 or 1. At 2 the next entry is a letter that was never blanked,
// or lies past the end for a two-letter word, which is why answer() tests for 2 first.
eng::Label& MissingLetterQuiz::currentBlank() const {
    return *letterLabels[static_cast<size_t>(letterOrder[static_cast<size_t>(filledBlanks)])];
}

void MissingLetterQuiz::revealPlayArea() {
    using namespace eng::act;
    objectPicture->runAction(easeBackOut(scaleTo(0.5, 1)));
    // Each letter starts 0.2 s after the one before it, so the letter at index 4 begins at 0.8 s
    // and is full size at 1.3 s.
    for (size_t i = 0; i < letterLabels.size(); ++i)
        letterLabels[i]->runAction(sequence(delay(0.2 * static_cast<double>(i)), easeBackOut(scaleTo(0.5, 1))));
}

void MissingLetterQuiz::computerArrived() {
    letterButtons.fadeIn(0, 0);
    revealPlayArea();
}

void MissingLetterQuiz::touchBegan(eng::Vec2 at) {
    using namespace eng::act;
    if (busy()) return;
    const int key = letterButtons.keyAt(at);
    if (key < 0) return;
    TapSound();
    // The squash lasts 0.3 s, less than the 0.5 s busy time below, so the key is back at full size
    // before another tap counts.
    letterButtons.key(key).runAction(sequence(scaleTo(0.1, 1, 0.8f), scaleTo(0.2, 1, 1)));
    // The delays on the background run side by side, not one after the other, so the longest
    // decides: a wrong key keeps the round busy for at least 1.3 s, not 0.5 + 1.3.
    background->runAction(delay(kTapBusy));
    if (kFirstLetterCode + key == currentBlank().getTag()) {
        rightLetter(key);
        return;
    }
    sayWrongAnswer();
    background->runAction(delay(kWrongBusy));
}

RoundAnswer MissingLetterQuiz::answer() const {
    if (filledBlanks == 2) return {};
    // Turns the letter code back into a key index: 's' is 115, so key 18.
    return letterButtons.answer(currentBlank().getTag() - kFirstLetterCode);
}

void MissingLetterQuiz::rightLetter(int key) {
    eng::Label& blank = currentBlank();
    blank.setString((*content_.letters)[static_cast<size_t>(key)]);
    // Only the blink stops: a letter filled while the word still pops in keeps growing.
    blank.stopActionByTag(kBlinkTag);
    // The blink may have been stopped in its hidden second, so the letter must be shown
    // explicitly.
    blank.setVisible(true);
    // From here currentBlank() means the other blank, while `blank` still refers to the letter
    // just filled.
    ++filledBlanks;
    if (content_.praiseEveryLetter) praise(*panel, *background);
    if (filledBlanks == 2) {
        wordComplete();
        return;
    }
    blink(currentBlank());
}

void MissingLetterQuiz::wordComplete() {
    using namespace eng::act;
    if (content_.swingOnCompletion) swingPicture();
    // With praiseEveryLetter the last letter was already praised in rightLetter, so praising here
    // too would double it.
    if (!content_.praiseEveryLetter) praise(*panel, *background);
    playOnce(spokenWord());
    // One label per letter: the letters jump one after the other, left to right.
    for (size_t i = 0; i < letterLabels.size(); ++i)
        if (!letterLabels[i]->getString().empty()) wordJump(*letterLabels[i], 0.2 * static_cast<double>(i));
    // This wait also keeps the round busy, so no tap reaches currentBlank() after both blanks are
    // filled. It is as long as the picture's 2 s swing.
    background->runAction(
        sequence(delay(kNextRoundAfter), call([this] { nextRound(content_.nextScene); })));
}

// Out to one side turning, and back: 2 s, ending where it began. The side is a coin toss.
void MissingLetterQuiz::swingPicture() {
    using namespace eng::act;
    const bool even = eng::Engine::current().random().draw32() % 2 == 0;
    const float turn = even ? -kSwingTurn : kSwingTurn;
    const float shift = even ? -kSwingShift : kSwingShift;
    objectPicture->runAction(sequence(spawn(rotateBy(1, turn), moveBy(1, {shift, 0})),
                                      spawn(rotateBy(1, -turn), moveBy(1, {-shift, 0}))));
}
