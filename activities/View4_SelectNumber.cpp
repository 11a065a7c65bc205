#include "activities/View4_SelectNumber.h"

#include "app/WordLists.h"
#include "frame/Feedback.h"

namespace {

// The whole frame, with the computer's entrance; the play area comes 2 s after creation.
constexpr FrameRow kFrameRow = FrameRow::entrance(2);

constexpr int kNumbers = 20;  // index n stands for the number n + 1
constexpr eng::Vec2 kPicturePlace{488, 607};
constexpr const char* kVoice = "Numeric_Vocal_%d.mp3";  // numbered 1 to 20, by the number itself

const PictureWordContent kContent{&ObjnameV4, "V4_Numbers_%d.png", kPicturePlace, Keyboard::Layout::Numbers, kVoice, 1};

}  // namespace

std::unique_ptr<eng::Scene> View4_SelectNumber::scene() {
    return eng::Scene::createWith(eng::createNode<View4_SelectNumber>());
}

View4_SelectNumber::View4_SelectNumber() : PictureWordQuiz(kFrameRow, kContent) {}

void View4_SelectNumber::drawRound() { objectOrder = shuffledOrder(kNumbers); }

// The number is spoken before input is locked.
void View4_SelectNumber::rightAnswer(int) {
    wordJump(*wordLabel);
    praise(*panel, *background);
    playOnce(spokenWord());
    lockInput();
    greenTintFlash(*wordLabel);
    rightAnswerGrow(*objectPicture, &View4_SelectNumber::scene);
}
