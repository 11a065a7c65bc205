#include "app/Activities.h"

#include "activities/View12_FindStartLetter.h"
#include "activities/View1_SelectAlphabets.h"
#include "activities/View4_SelectNumber.h"

std::unique_ptr<eng::Scene> createActivityScene(int level) {
    switch (level) {
        case 1: return View1_SelectAlphabets::scene();
        case 4: return View4_SelectNumber::scene();
        case 12: return View12_FindStartLetter::scene();
        default: return nullptr;
    }
}
