/*
 * Sets up the missing-letter quiz for number names, reusing the pictures of another activity and
 * leaving the play itself to MissingLetterQuiz.
 */
#include "activities/View5_MissingNumber.h"

#include "app/WordLists.h"

namespace {

constexpr const char* kPicture = "V4_Numbers_%d.png";     // the pictures of activity 4, from 0
constexpr const char* kVoice = "Numeric_Vocal_%d.mp3";    // numbered by the number itself, 1 to 20
// "eleven" to "twenty" start further left.
constexpr WordStart kWordStarts[] = {{10, 400}, {11, 400}, {12, 400}, {13, 400}, {14, 400},
                                     {15, 400}, {16, 400}, {17, 400}, {18, 400}, {19, 400}};
// Start for the words not listed above, indices 0 to 9, which are "one" to "ten".
constexpr float kOtherWordsStart = 465;

// Pictures count from 0 but voices from 1, which voiceFirst makes up for: index 10, "eleven", has
// picture V4_Numbers_10.png, voice Numeric_Vocal_11.mp3 and start 400.
constexpr MissingLetterContent kContent{.words = &ObjnameV5,
                                        .letters = &V5Alphabets,
                                        .pictureFile = kPicture,
                                        .voiceFile = kVoice,
                                        .voiceFirst = 1,
                                        .starts = kWordStarts,
                                        .otherStart = kOtherWordsStart,
                                        .praiseEveryLetter = false,
                                        .swingOnCompletion = false,
                                        .nextScene = &View5_MissingNumber::scene};

}  // namespace

std::unique_ptr<eng::Scene> View5_MissingNumber::scene() {
    return eng::Scene::createWith(eng::createNode<View5_MissingNumber>());
}

View5_MissingNumber::View5_MissingNumber() : MissingLetterQuiz(kContent) {}
