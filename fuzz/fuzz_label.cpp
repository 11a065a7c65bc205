// Label text, any bytes at all (broken UTF-8, line breaks, emoji), laid out and drawn in the
// game's real font on a small software surface.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "eng/Director.h"
#include "eng/Engine.h"
#include "eng/Label.h"
#include "eng/Scene.h"
#include "eng/View.h"
#include "plat/Platform.h"

namespace {

struct World {
    eng::Engine engine;
    std::unique_ptr<plat::Platform> platform;
    eng::Scene* scene = nullptr;
    World() {
        plat::Options o;
        o.headless = true;
        o.width = 256;
        o.height = 192;
        o.audio = false;
        const char* dir = std::getenv("ZUVA_ASSETS");
        o.assetDir = dir && *dir ? dir : ZUVA_BUILD_ASSET_DIR;
        std::string error;
        platform = plat::Platform::create(engine, o, &error);
        if (!platform) std::abort();
        engine.director().setView(engine.director().createView("fuzz"));
        engine.director().getView()->setDesignResolutionSize(1024, 768, eng::ResolutionPolicy::ExactFit);
        auto s = eng::Scene::create();
        scene = s.get();
        engine.director().runWithScene(std::move(s));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One world for the whole run: the glyph atlas is bounded, so random text at random sizes
    // must not grow it for ever, and a leak there shows up here.
    static World world;
    if (size < 2) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    const float fontSize = 4.f + static_cast<float>(data[0] % 120);
    const eng::Size box = data[1] & 1 ? eng::Size{static_cast<float>(data[1]) * 4, 200} : eng::Size{};
    auto* label = world.scene->addChild(eng::Label::createWithTTF(text, "CooperBlackStd.ttf", fontSize, box,
                                                                  static_cast<eng::TextHAlign>(data[1] % 3)));
    label->setPosition({512, 384});
    label->setString(text + "\n" + text);
    world.engine.stepFrame(1.0 / 60);
    world.platform->present();
    label->removeFromParent();
    world.engine.stepFrame(1.0 / 60);
    return 0;
}
