#include "screens/LevelScreen.h"

std::unique_ptr<eng::Scene> LevelScreen::scene() { return eng::Scene::createWith(eng::createNode<LevelScreen>()); }

bool LevelScreen::init() {
    if (!eng::Layer::init()) return false;
    return true;
}
