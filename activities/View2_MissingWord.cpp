/*
 * Sets up the missing-letter quiz for object names: it supplies the word and letter lists, file
 * patterns, start positions and praise settings, and leaves the play itself to MissingLetterQuiz.
 */
#include "activities/View2_MissingWord.h"

#include "app/WordLists.h"

namespace {

constexpr const char* kPicture = "V1_Object_%d.png";
constexpr const char* kVoice = "V1_Vocal_%d.mp3";  // numbered from 0, like the picture
// The long words ("elephant", "icecream", "jellyfish", "umbrella", "watermelon", "xylophone")
// start further left, "van" further right.
constexpr WordStart kWordStarts[] = {{4, 400}, {8, 400}, {9, 400}, {20, 400}, {22, 400}, {23, 400}, {21, 500}};
// Start for words without an entry in kWordStarts: word 0 gets 465, while word 21 has its own 500.
constexpr float kOtherWordsStart = 465;

// The lists are held by address, so building this constant reads none of their contents. nextScene
// names this same activity, which keeps the rounds within it.
constexpr MissingLetterContent kContent{.words = &ObjnameV2,
                                        .letters = &V2Alphabets,
                                        .pictureFile = kPicture,
                                        .voiceFile = kVoice,
                                        .voiceFirst = 0,
                                        .starts = kWordStarts,
                                        .otherStart = kOtherWordsStart,
                                        .praiseEveryLetter = true,
                                        .swingOnCompletion = false,
                                        .nextScene = &View2_MissingWord::scene};

}  // namespace

std::unique_ptr<eng::Scene> View2_MissingWord::scene() {
    return eng::Scene::createWith(eng::createNode<View2_MissingWord>());
}

View2_MissingWord::View2_MissingWord() : MissingLetterQuiz(kContent) {}
