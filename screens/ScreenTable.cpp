/*
 * Defines the functions that build the home, loading and level scenes, each handing its caller
 * ownership of what its screen's scene() returns.
 */
#include "app/Screens.h"

#include "screens/HomeScreen.h"
#include "screens/LevelScreen.h"
#include "screens/LoadingScreen.h"

std::unique_ptr<eng::Scene> createHomeScene() { return HomeScreen::scene(); }
std::unique_ptr<eng::Scene> createLoadingScene() { return LoadingScreen::scene(); }
std::unique_ptr<eng::Scene> createLevelScene() { return LevelScreen::scene(); }
