#pragma once
// The way from the level screen into an activity: a new scene of activity `level` (1..14), or
// null for any other number. The activities define it.

#include <memory>
#include <vector>

#include "eng/Scene.h"

std::unique_ptr<eng::Scene> createActivityScene(int level);

// A font file at one size.
struct FontUse {
    const char* file;
    float size;
};
// Every font and size the activities write in, so that the level screen can ready them while
// the child chooses (each size costs its first label some 10 ms in a browser's page). A test
// plays every activity after them and fails on any other.
const std::vector<FontUse>& activityFonts();
