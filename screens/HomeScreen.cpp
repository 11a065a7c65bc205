#include "screens/HomeScreen.h"

std::unique_ptr<eng::Scene> HomeScreen::scene() { return eng::Scene::createWith(eng::createNode<HomeScreen>()); }

bool HomeScreen::init() {
    if (!eng::Layer::init()) return false;
    return true;
}
