/*
 * Gives the shape activity its data and nothing else: one constant record joins the words,
 * letters, file names and word positions, and the constructor hands it to MissingLetterQuiz, which
 * this class leaves without overrides here.
 */
#include "activities/View8_MissingAlphabetsSymbol.h"

#include "app/WordLists.h"

namespace {

constexpr const char* kPicture = "V8_Object_%d.png";  // numbered from 0
constexpr const char* kVoice = "V8_Sound_%d.mp3";     // numbered from 1
// The long words ("rectangle", "cylinder", "crescent", "semicircle") start furthest left, the
// short ones ("star", "ring", "cross") furthest right.
constexpr WordStart kWordStarts[] = {{4, 400}, {8, 400}, {10, 400}, {12, 400}, {11, 450}, {13, 450}, {14, 450}};
// Used for word indexes that kWordStarts does not list: word 4 starts at 400, while word 5 falls
// back to 435.
constexpr float kOtherWordsStart = 435;

// nextScene points back to this class's own factory, so the round that follows is a new scene of
// the same activity.
constexpr MissingLetterContent kContent{.words = &ObjnameV8,
                                        .letters = &V8Alphabets,
                                        .pictureFile = kPicture,
                                        .voiceFile = kVoice,
                                        .voiceFirst = 1,
                                        .starts = kWordStarts,
                                        .otherStart = kOtherWordsStart,
                                        .praiseEveryLetter = false,
                                        .swingOnCompletion = true,
                                        .nextScene = &View8_MissingAlphabetsSymbol::scene};

}  // namespace

std::unique_ptr<eng::Scene> View8_MissingAlphabetsSymbol::scene() {
    return eng::Scene::createWith(eng::createNode<View8_MissingAlphabetsSymbol>());
}

View8_MissingAlphabetsSymbol::View8_MissingAlphabetsSymbol() : MissingLetterQuiz(kContent) {}
