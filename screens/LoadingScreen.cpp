#include "screens/LoadingScreen.h"

std::unique_ptr<eng::Scene> LoadingScreen::scene() { return eng::Scene::createWith(eng::createNode<LoadingScreen>()); }

bool LoadingScreen::init() {
    if (!eng::Layer::init()) return false;
    return true;
}
