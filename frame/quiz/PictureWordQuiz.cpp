/*
 * Shows one picture with its word and compares the tapped key's index with the picture's tag.
 * objectOrder needs an entry before buildPlayArea or spokenWord reads it. A right key goes
 * straight to the subclass's rightAnswer without a lock taken here; a wrong one locks input before
 * the feedback starts.
 */
#include "frame/quiz/PictureWordQuiz.h"

#include "app/Globals.h"
#include "eng/Actions.h"
#include "frame/Feedback.h"

namespace {

constexpr eng::Vec2 kWordPlace{508, 475};
constexpr float kWordSize = 60;
// The picture waits this far above its place until the reveal.
constexpr float kPictureDrop = 1500;

}  // namespace

void PictureWordQuiz::buildPlayArea() {
    const int pick = objectOrder[0];

    auto word = eng::Label::createWithTTF((*content_.words)[static_cast<size_t>(pick)], "CooperBlackStd.ttf", kWordSize);
    word->setPosition(kWordPlace);
    word->setColor({255, 255, 255});
    word->setVisible(false);
    wordLabel = addChild(std::move(word));

    objectPicture = addChild(eng::Sprite::create(numbered(content_.pictureFile, pick)));
    objectPicture->setPosition(DesignX(content_.picturePlace.x), DesignY(content_.picturePlace.y) + kPictureDrop);
    objectPicture->setTag(pick);
    glowBehind(*objectPicture, true);

    keys = Keyboard(*this, content_.keys, !IsComputerCome);
}

std::string PictureWordQuiz::spokenWord() const {
    return numbered(content_.voiceFile, objectOrder[0] + content_.voiceFirst);
}

void PictureWordQuiz::revealPlayArea() {
    using namespace eng::act;
    // Takes off exactly the drop added in buildPlayArea, so the picture lands on its place. The
    // target is relative to where the picture is now, so this must run once per round.
    objectPicture->runAction(easeBackOut(moveTo(0.5, objectPicture->getPosition() - eng::Vec2{0, kPictureDrop})));
    wordLabel->setVisible(true);
    wordJump(*wordLabel);
}

void PictureWordQuiz::computerArrived() {
    // Key k starts k * 0.1 s in: key 19 starts at 1.9 s and is opaque at 2.1 s.
    keys.fadeIn(0, 0.1);
    revealPlayArea();
}

void PictureWordQuiz::touchBegan(eng::Vec2 at) {
    const int key = keys.keyAt(at);
    if (key < 0) return;
    pressBounce(keys.key(key));
    if (key == objectPicture->getTag()) {
        rightAnswer(key);
        return;
    }
    lockInput();
    redTintFlash(*wordLabel);
    wrongShake(*objectPicture);
}
