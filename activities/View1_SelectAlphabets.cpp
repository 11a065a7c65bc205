#include "activities/View1_SelectAlphabets.h"

#include "app/WordLists.h"
#include "frame/Feedback.h"

namespace {

// The whole frame, with the computer's entrance; the play area comes 2 s after creation.
constexpr FrameRow kFrameRow = FrameRow::entrance(2);

constexpr int kObjects = 26;  // object k's name starts with letter k
constexpr eng::Vec2 kPicturePlace{516, 605};
constexpr const char* kVoice = "V1_Vocal_%d.mp3";  // numbered from 0, like the picture

const PictureWordContent kContent{&ObjnameV1, "V1_Object_%d.png", kPicturePlace, Keyboard::Layout::Letters, kVoice, 0};

}  // namespace

std::unique_ptr<eng::Scene> View1_SelectAlphabets::scene() {
    return eng::Scene::createWith(eng::createNode<View1_SelectAlphabets>());
}

View1_SelectAlphabets::View1_SelectAlphabets() : PictureWordQuiz(kFrameRow, kContent) {}

void View1_SelectAlphabets::drawRound() { objectOrder = shuffledOrder(kObjects); }

void View1_SelectAlphabets::rightAnswer(int) {
    wordJump(*wordLabel);
    praise(*panel, *background);
    lockInput();
    greenTintFlash(*wordLabel);
    playOnce(spokenWord());
    rightAnswerGrow(*objectPicture, &View1_SelectAlphabets::scene);
}
