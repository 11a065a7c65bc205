/*
 * Runs one round of finding a starting letter, steered by a single number: letterIndex selects the
 * picture, the spoken word and the right key. buildPlayArea stores it as the tag of the "?" label,
 * and touchBegan compares the tapped key with that tag. A right key puts the letter in place of
 * the "?" and hands the scene factory on for the next round; a wrong one leaves the round as it
 * is.
 */
#include "activities/View12_FindStartLetter.h"

#include "app/Globals.h"
#include "app/WordLists.h"
#include "eng/Actions.h"
#include "eng/Engine.h"
#include "frame/Feedback.h"

namespace {

// Everything is in place from creation on: no entrance, no pop-in, no createPlayArea.
constexpr FrameRow kFrameRow = FrameRow::inPlace();

constexpr int kLetters = 26;  // object k's name starts with letter k
// Picture, blank and answer sit this many window points below their design places.
constexpr float kLower = 50;
constexpr eng::Vec2 kPicturePlace{617, 574};
constexpr eng::Vec2 kInstructionPlace{502, 659};
constexpr eng::Vec2 kBlankPlace{450, 541};
constexpr eng::Vec2 kAnswerPlace{446, 555};
constexpr const char* kInstruction = "match the letter to the \npicture that start with that letter";
constexpr const char* kFont = "CooperBlackStd.ttf";
constexpr const char* kPicture = "V1_Object_%d.png";
constexpr const char* kVoice = "V1_Vocal_%d.mp3";

void shadow(eng::Label& label) { label.enableShadow({0, 0, 0, 255}, {3, -4}, 1); }

}  // namespace

std::unique_ptr<eng::Scene> View12_FindStartLetter::scene() {
    return eng::Scene::createWith(eng::createNode<View12_FindStartLetter>());
}

View12_FindStartLetter::View12_FindStartLetter() : ActivityFrame(kFrameRow) {}

// A draw of 2 means V1_Object_2.png, V1_Vocal_2.mp3 and key 2, so pictures, voices and keys must
// keep the same order.
void View12_FindStartLetter::drawRound() { letterIndex = eng::Engine::current().random().mersenneInt(0, kLetters - 1); }

void View12_FindStartLetter::buildPlayArea() {
    using namespace eng::act;
    letterButtons = Keyboard::letters(*this, false);

    objectPicture = addChild(eng::Sprite::create(numbered(kPicture, letterIndex)));
    objectPicture->setPosition(DesignX(kPicturePlace.x), DesignY(kPicturePlace.y) - kLower);
    glowBehind(*objectPicture, false);

    instructionLabel = addChild(eng::Label::createWithTTF(kInstruction, kFont, 30));
    instructionLabel->setPosition(kInstructionPlace);
    instructionLabel->setColor({255, 255, 0});
    // The yellow set above shows only at the start; this loop never returns to it.
    instructionLabel->runAction(repeatForever(sequence(tintTo(0.5, 150, 200, 250), tintTo(0.5, 255, 255, 255))));

    blankLabel = addChild(eng::Label::createWithTTF("___", kFont, 90));
    blankLabel->setPosition(DesignX(kBlankPlace.x), DesignY(kBlankPlace.y) - kLower);
    shadow(*blankLabel);

    answerLabel = addChild(eng::Label::createWithTTF("?", kFont, 90));
    // Nearly the same place as the blank, 4 to the left and 14 higher in design units, so the "?"
    // stands on the line.
    answerLabel->setPosition(DesignX(kAnswerPlace.x), DesignY(kAnswerPlace.y) - kLower);
    shadow(*answerLabel);
    answerLabel->setTag(letterIndex);
    // A jump with no displacement ends where it began, so the label does not drift however often
    // it repeats.
    answerLabel->runAction(repeatForever(jumpBy(1, {0, 0}, 30, 1)));
}

std::string View12_FindStartLetter::spokenObject() const { return numbered(kVoice, letterIndex); }

void View12_FindStartLetter::touchBegan(eng::Vec2 at) {
    const int key = letterButtons.keyAt(at);
    // A negative key means that the tap hit no letter.
    if (key < 0) return;
    pressBounce(letterButtons.key(key));
    if (key == answerLabel->getTag()) {
        playOnce(spokenObject());
        praise(*panel, *background);
        // Locked before the closing animations start, so that another tap is not judged during
        // them.
        lockInput();
        // The key equals letterIndex here, which keeps the index within the 26 letters.
        answerLabel->setString(V12Alphabets[static_cast<size_t>(key)]);
        greenTintFlash(*answerLabel);
        rightAnswerGrow(*answerLabel, &View12_FindStartLetter::scene);
        return;
    }
    lockInput();
    // The "?" and its tag stay unchanged, so the same letter is still asked.
    redTintFlash(*answerLabel);
    wrongShake(*objectPicture);
}
