/*
 * Turns a level number into the scene of one activity and lists the font sizes the activities draw
 * with. A scene is built only when its level is asked for, by that activity's own scene function.
 * Neither function keeps state between calls apart from the font list, which is built once.
 */
#include "app/Activities.h"

#include "activities/View10_Subtraction.h"
#include "activities/View11_JigsawFindObject.h"
#include "activities/View12_FindStartLetter.h"
#include "activities/View13_MatchBodyPart.h"
#include "activities/View14_SelectBodyName.h"
#include "activities/View1_SelectAlphabets.h"
#include "activities/View2_MissingWord.h"
#include "activities/View3_SelectObjects.h"
#include "activities/View4_SelectNumber.h"
#include "activities/View5_MissingNumber.h"
#include "activities/View6_SelectNumber.h"
#include "activities/View7_SelectTheColor.h"
#include "activities/View8_MissingAlphabetsSymbol.h"
#include "activities/View9_Addition.h"

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. Nothing ties an entry to the constants in the quizzes: a size changed there, such as
// kLetterSize 50, has to be changed here by hand.
const std::vector<FontUse>& activityFonts() {
    // The words (60 in the picture and word quizzes, 110 in the objects), the missing letter (50),
    // the sums (130, 100, 55, 60), the first letter's instruction, blank and answer (30, 90), the
    // body part titles (60, 40).
    static const std::vector<FontUse> fonts = {
        {"CooperBlackStd.ttf", 60},  {"CooperBlackStd.ttf", 110}, {"CooperBlackStd.ttf", 50},
        {"CooperBlackStd.ttf", 130}, {"CooperBlackStd.ttf", 100}, {"CooperBlackStd.ttf", 55},
        {"CooperBlackStd.ttf", 30},  {"CooperBlackStd.ttf", 90},  {"CooperBlackStd.ttf", 40},
    };
    return fonts;
}

std::unique_ptr<eng::Scene> createActivityScene(int level) {
    switch (level) {
        case 1: return View1_SelectAlphabets::scene();
        case 2: return View2_MissingWord::scene();
        case 3: return View3_SelectObjects::scene();
        case 4: return View4_SelectNumber::scene();
        case 5: return View5_MissingNumber::scene();
        case 6: return View6_SelectNumber::scene();
        case 7: return View7_SelectTheColor::scene();
        case 8: return View8_MissingAlphabetsSymbol::scene();
        case 9: return View9_Addition::scene();
        case 10: return View10_Subtraction::scene();
        case 11: return View11_JigsawFindObject::scene();
        case 12: return View12_FindStartLetter::scene();
        case 13: return View13_MatchBodyPart::scene();
        case 14: return View14_SelectBodyName::scene();
        // Levels outside 1 to 14, such as 0 or 15, give a null pointer, so the caller has to test
        // the result.
        default: return nullptr;
    }
}
