#pragma once
// The way from the level screen into an activity: a new scene of activity `level` (1..14), or
// null for any other number. The activities define it.

#include <memory>

#include "eng/Scene.h"

std::unique_ptr<eng::Scene> createActivityScene(int level);
