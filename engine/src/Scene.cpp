/*
 * init() passes the scene to makeFullScreen and always reports success.
 */
#include "eng/Scene.h"

namespace eng {

Scene::Scene() = default;

bool Scene::init() {
    makeFullScreen(*this);
    return true;
}

}  // namespace eng
