#include "screens/LoadingScreen.h"

#include <string>

#include "app/Globals.h"
#include "app/LayerInput.h"
#include "eng/Actions.h"
#include "eng/Engine.h"
#include "eng/Events.h"
#include "eng/ParticleSystem.h"
#include "screens/LevelScreen.h"

namespace {

constexpr eng::Vec2 kCaptionPositions[LoadingScreen::kCaptionCount] = {
    {514, 514}, {217, 366}, {259, 366}, {301, 366}, {338, 366}, {376, 366}, {436, 366}, {494, 366},
    {545, 366}, {608, 368}, {649, 371}, {687, 368}, {737, 370}, {773, 368}, {813, 370},
};
constexpr eng::Vec2 kDotPositions[LoadingScreen::kDotCount] = {{461, 250}, {512, 250}, {562, 250}};
constexpr eng::Vec2 kParticlesPosition{512, 384};
constexpr const char* kDotUnlit = "Loading_Round_1.png";
constexpr const char* kDotLit = "Loading_Round_2.png";
constexpr const char* kOpeningSound = "tools_change.mp3";

}  // namespace

std::unique_ptr<eng::Scene> LoadingScreen::scene() { return eng::Scene::createWith(eng::createNode<LoadingScreen>()); }

bool LoadingScreen::init() {
    if (!eng::Layer::init()) return false;
    using namespace eng;
    Engine& engine = Engine::current();
    const Size win = engine.director().getWinSize();

    Loading_BG = addChild(Sprite::create("Loading_BG.png"));
    Loading_BG->setKeepsProportions(false);  // the backdrop fills the window, whatever its shape
    Loading_BG->setPosition(win.width / 2, win.height / 2);
    auto* particles = addChild(ParticleSystem::create("SplaceScreenParticle1.plist"));
    particles->setPosition(kParticlesPosition);
    particles->resetSystem();

    for (int n = 1; n <= kCaptionCount; ++n) {
        Loading_ImgPos[n - 1] = kCaptionPositions[n - 1];
        Sprite* img = addChild(Sprite::create("Loading_Img_" + std::to_string(n) + ".png"));
        img->setPosition(Loading_ImgPos[n - 1]);
        img->setOpacity(0);
        Loading_Img[n - 1] = img;
    }
    for (int j = 1; j <= kDotCount; ++j) {
        Sprite* dot = addChild(Sprite::create(kDotUnlit));
        dot->setPosition(kDotPositions[j - 1]);
        dot->setOpacity(0);
        Loading_Round[j - 1] = dot;
    }

    // Decoded on the workers in the half second before it is heard.
    engine.audio().preloadEffect(kOpeningSound);
    scheduleOnce([this] { createPlayArea(); }, 0.5, "createPlayArea");
    // The level screen comes next: its pictures load during this screen's 4.5 s, not in the
    // frame that opens it.
    engine.textures().prepare(LevelScreen::pictures());

    // This screen cannot be skipped: the level screen comes 4.5 s after creation, whatever happens.
    Loading_BG->runAction(act::sequence(act::delay(1.5), act::call([] {
                                            if (IsLoadingSceenOpn) Engine::current().ads().showFullScreenAd();
                                        }),
                                        act::delay(3.0),
                                        act::call([] { Engine::current().director().replaceScene(LevelScreen::scene, 1.0); })));

    // Touches and keys are heard, and nothing comes of them.
    listenForInput(*this, location_, {});
    return true;
}

void LoadingScreen::createPlayArea() {
    using namespace eng;
    Engine::current().audio().playEffect(kOpeningSound);

    // The first letter drops onto its place from high above; the others hop in one by one.
    Sprite* first = Loading_Img[0];
    first->setScale(5);
    first->runAction(act::spawn(act::fadeTo(0.3, 255), act::easeBackIn(act::scaleTo(0.3, 1))));
    for (int n = 2; n <= kCaptionCount; ++n) {
        Loading_Img[n - 1]->runAction(
            act::sequence(act::delay(n * 0.1), act::spawn(act::fadeTo(0.3, 255), act::jumpBy(0.3, {0, 0}, 10, 1))));
    }
    for (int j = 1; j <= kDotCount; ++j) Loading_Round[j - 1]->runAction(act::sequence(act::delay(j * 0.2), act::fadeTo(0.3, 255)));

    NextDot = 1;
    Loading_Round[0]->setTexture(kDotLit);
    CheckDot();
}

// One step of the running light: a dot is lit for 0.2 s, then all stay dark for 0.2 s, so a round
// of three takes 1.2 s. Each step schedules the next, and the loop has no end of its own.
void LoadingScreen::CheckDot() {
    using namespace eng;
    Sprite* dot = Loading_Round[NextDot - 1];
    dot->setTexture(kDotLit);
    dot->runAction(act::sequence(act::delay(0.2), act::call([this, dot] {
                                     dot->setTexture(kDotUnlit);
                                     scheduleOnce([this] { CheckDot(); }, 0.2, "CheckDot");
                                     // Runs 1, 2, 3, 1. It moves on after the next CheckDot is
                                     // scheduled, which works because that call comes 0.2 s later
                                     // and reads the new value.
                                     NextDot = NextDot == kDotCount ? 1 : NextDot + 1;
                                 })));
}
