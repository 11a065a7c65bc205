#pragma once
// The ways to the three screens for the layers that may not see them: the shell starts on the
// home screen, the activity frame's level button and back key leave through the loading screen
// and the level screen. The screens define them.

#include <memory>

#include "eng/Scene.h"

std::unique_ptr<eng::Scene> createHomeScene();
std::unique_ptr<eng::Scene> createLoadingScene();
std::unique_ptr<eng::Scene> createLevelScene();
