/*
 * Builds the title screen, plays its entrance and answers taps on its three buttons. init puts the
 * sprites in their starting state (off-screen, transparent or flat) and schedules createPlayArea,
 * which brings them into place and sets RandomEffect going, a loop that reschedules itself. Taps
 * reach onTouchBegan, which compares location_ with the buttons' boxes. Sharing runs in two steps,
 * two seconds apart: capture_photo saves a picture and leaves the outcome in photoSaved_, then
 * Call_ShareOption reads it.
 */
#include "screens/HomeScreen.h"

#include <string>

#include "app/Globals.h"
#include "app/KeyFocus.h"
#include "app/LayerInput.h"
#include "eng/Actions.h"
#include "eng/Engine.h"
#include "eng/Events.h"
#include "eng/ParticleSystem.h"
#include "eng/RenderTexture.h"
#include "screens/LoadingScreen.h"

namespace {

// Where everything stands once the entrance is over.
constexpr eng::Vec2 kFigurePosition{914, 583};  // through the design mapping
// This and the positions below that carry no note go to setPosition as they stand, without DesignX
// or DesignY.
constexpr eng::Vec2 kStonePosition{508, 488};
constexpr eng::Vec2 kTreePosition{74, 458};
constexpr eng::Vec2 kTreeParticlesPosition{78, 755};
constexpr eng::Vec2 kKidPositions[4] = {{223, 629}, {605, 659}, {227, 368}, {786, 429}};
constexpr eng::Vec2 kOtherKidPositions[2] = {{155, 136}, {797, 70}};  // y through the design mapping
constexpr eng::Vec2 kTitlePositions[2] = {{479, 562}, {527, 500}};
constexpr eng::Vec2 kPlayPosition{534, 106};
constexpr eng::Vec2 kSharePosition{782, 156};
constexpr eng::Vec2 kSoundPosition{289, 166};
// What the buttons say when tapped.
constexpr const char* kPlaySound = "particle 1.mp3";
constexpr const char* kButtonSound = "other button.mp3";
// How far the figure and the two other children start off-screen.
constexpr float kOffScreen = 700;
// Horizontal scale of the whole layer while KRO_isIphone5 is set.
constexpr float kSqueeze = 0.8f;

// The three strings are matched by the host. One that does not know them may return an empty
// function, as BrowserHost does, and then nothing is shared.
constexpr const char* kShareClass = "com/zuva/zuva/AppActivity";
constexpr const char* kShareMethod = "callShare";
constexpr const char* kShareSignature = "(Ljava/lang/String;)V";
constexpr const char* kPhotoFile = "HomeScreen.png";

// numbered("MS_Kids_", 3) gives "MS_Kids_3.png". Picture numbers start at 1, so the loops index
// their arrays with one less.
std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n) + ".png"; }

}  // namespace

std::unique_ptr<eng::Scene> HomeScreen::scene() { return eng::Scene::createWith(eng::createNode<HomeScreen>()); }

bool HomeScreen::init() {
    if (!eng::Layer::init()) return false;
    using namespace eng;
    Engine& engine = Engine::current();
    const Size win = engine.director().getWinSize();
    const Vec2 centre{win.width / 2, win.height / 2};

    WhichLevel = 0;
    // Decoded on the workers now, so a button's first tap is heard as soon as its later ones.
    engine.audio().preloadEffect(kPlaySound);
    engine.audio().preloadEffect(kButtonSound);

    MS_BG = addChild(Sprite::create("MS_BG.png"));
    MS_BG->setKeepsProportions(false);  // the backdrop fills the window, whatever its shape
    MS_BG->setPosition(centre);

    auto* ambient = addChild(ParticleSystem::create("BGParticle.plist"));
    ambient->setPosition(centre);
    auto* butterflies = addChild(ParticleSystem::create("ButterflyPart.plist"), 9);
    butterflies->setPosition(win.width / 2, -50);

    MS_Lapasni = addChild(Sprite::create("MS_Lapasni.png"));
    // createPlayArea moves the figure left by the same kOffScreen, so the offset here and the one
    // there must stay equal for it to land on its place.
    MS_Lapasni->setPosition(DesignX(kFigurePosition.x) + kOffScreen, DesignY(kFigurePosition.y));
    MS_Stone = addChild(Sprite::create("MS_Stone.png"));
    MS_Stone->setPosition(kStonePosition);
    MS_Tree = addChild(Sprite::create("MS_Tree.png"));
    MS_Tree->setPosition(kTreePosition);
    auto* treeParticles = addChild(ParticleSystem::create("TreeParticle.plist"));
    treeParticles->setPosition(kTreeParticlesPosition);
    treeParticles->resetSystem();

    for (int k = 1; k <= 4; ++k) {
        Sprite* kid = addChild(Sprite::create(numbered("MS_Kids_", k)));
        kid->setPosition(kKidPositions[k - 1]);
        kid->setOpacity(0);
        MS_Kids[k - 1] = kid;
    }
    for (int j = 1; j <= 2; ++j) {
        const Vec2 at = kOtherKidPositions[j - 1];
        MS_OtherKids[j - 1] = addChild(Sprite::create(numbered("MS_OtherKIds_", j)));
        // Starts below its place and is raised by kOffScreen in the entrance: where DesignY leaves
        // 136 unchanged, the first child waits at -564 and ends at 136.
        MS_OtherKids[j - 1]->setPosition(at.x, DesignY(at.y) - kOffScreen);
    }

    // The buttons grow up from their base line in the entrance; until then they have no height
    // and so cannot be hit.
    auto button = [this](const std::string& file, Vec2 at) {
        Sprite* b = addChild(Sprite::create(file));
        b->setPosition(at);
        b->setAnchorPoint({0.5f, 0});
        b->setScaleY(0);
        return b;
    };
    MS_Play = button("MS_Play.png", kPlayPosition);
    MS_Share = button("MS_Share.png", kSharePosition);
    MS_Sound = button(isBG_Sound ? "MS_Sound_On.png" : "MS_Sound_Off.png", kSoundPosition);

    for (int j = 1; j <= 2; ++j) {
        Sprite* t = addChild(Sprite::create(numbered("MS_Ttitle_", j)));
        t->setPosition(kTitlePositions[j - 1]);
        t->setOpacity(0);
        MS_Title[j - 1] = t;
    }

    // The children blink: each flicks to its alternate picture, out of step with the others.
    for (int k = 1; k <= 4; ++k) {
        Sprite* kid = MS_Kids[k - 1];
        const std::string normal = numbered("MS_Kids_", k);
        const std::string blink = numbered("MS_Kids_EB_", k);
        // The first delay is inside the repeat, so the periods differ as well as the starts: k *
        // 0.5 + 2.2 s, which is 2.7 s for the first child and 4.2 s for the fourth. The names are
        // captured by value because the actions outlive this loop.
        kid->runAction(act::repeatForever(act::sequence(act::delay(k * 0.5), act::call([kid, blink] { kid->setTexture(blink); }),
                                                        act::delay(0.2), act::call([kid, normal] { kid->setTexture(normal); }),
                                                        act::delay(2.0))));
    }

    scheduleOnce([this] { createPlayArea(); }, 2.0, "createPlayArea");

    if (KRO_isIphone5) setScaleX(kSqueeze);

    // The back key means nothing on the title screen.
    listenForInput(*this, location_, {.touchBegan = [this](Vec2) { onTouchBegan(); }});
    // The keys go over the buttons left to right, from the play button.
    focus_ = addChild(KeyFocus::create({.items = [this] { return std::vector<FocusItem>{{MS_Sound}, {MS_Play}, {MS_Share}}; },
                               .start = [] { return size_t{1}; }}),
                      100);
    return true;
}

// Runs once, from the timer set in init. The moves are worked out from where the sprites stand
// now, so nothing may shift the figure or the two other children before this, and a second run
// would carry them past their places.
void HomeScreen::createPlayArea() {
    using namespace eng;
    const Vec2 figure = MS_Lapasni->getPosition();
    MS_Lapasni->runAction(act::easeBackIn(act::moveTo(0.5, {figure.x - kOffScreen, figure.y})));
    for (int k = 1; k <= 4; ++k) MS_Kids[k - 1]->runAction(act::sequence(act::delay(k * 0.3), act::fadeTo(1.0, 255)));
    for (int j = 1; j <= 2; ++j) {
        Sprite* kid = MS_OtherKids[j - 1];
        const Vec2 p = kid->getPosition();
        kid->runAction(act::sequence(act::delay(j * 0.2), act::easeBackIn(act::moveTo(0.5, {p.x, p.y + kOffScreen}))));
    }
    // The backdrop only carries the delay. Counted from the start of the entrance, the buttons
    // begin to grow at 0.5, 0.7 and 0.9 s and the last is done at 1.4 s; RandomEffect first runs
    // at 1.5 s, when all three have their full size.
    MS_BG->runAction(act::sequence(act::delay(0.5), act::call([this] {
        MS_Play->runAction(act::easeBackOut(act::scaleTo(0.5, 1, 1)));
        MS_Share->runAction(act::sequence(act::delay(0.2), act::easeBackOut(act::scaleTo(0.5, 1, 1))));
        MS_Sound->runAction(act::sequence(act::delay(0.4), act::easeBackOut(act::scaleTo(0.5, 1, 1))));
        for (int j = 1; j <= 2; ++j) MS_Title[j - 1]->runAction(act::sequence(act::delay(j * 0.3), act::fadeTo(1.0, 255)));
        scheduleOnce([this] { RandomEffect(); }, 1.0, "RandomEffect");
    })));
}

// Draws one button in three to catch the eye, then books itself again in 3 s. The turns of -10,
// 10, 10 and -10 add up to zero, and the jumps have no displacement, so a button ends where it
// began. The longest effect, two swings of 0.8 s, is over before the next draw.
void HomeScreen::RandomEffect() {
    using namespace eng;
    switch (Engine::current().random().draw32() % 3) {
        case 0:
            MS_Play->runAction(act::repeat(act::sequence(act::rotateBy(0.2, -10), act::rotateBy(0.2, 10), act::rotateBy(0.2, 10),
                                                         act::rotateBy(0.2, -10)),
                                           2));
            break;
        case 1: MS_Share->runAction(act::jumpBy(0.2, {0, 0}, 30, 1)); break;
        default: MS_Sound->runAction(act::jumpBy(0.2, {0, 0}, 30, 1)); break;
    }
    scheduleOnce([this] { RandomEffect(); }, 3.0, "RandomEffect");
}

// The boxes are tried in the order play, sound, share, and only the first hit answers.
void HomeScreen::onTouchBegan() {
    using namespace eng;
    Engine& engine = Engine::current();

    if (MS_Play->getBoundingBox().containsPoint(location_)) {
        // One way out: nothing else may be heard until the loading screen switches input back on.
        engine.events().setEnabled(false);
        // Ends the RandomEffect loop, which could otherwise start a new swing on the play button
        // during its press.
        unscheduleAllCallbacks();
        MS_Play->stopAllActions();
        auto* burst = addChild(ParticleSystem::create("ToolCompleteParticle.plist"));
        // The button's position is its base line, because of the anchor set in init, so the burst
        // is raised from there.
        burst->setPosition(MS_Play->getPositionX(), MS_Play->getPositionY() + 200);
        burst->resetSystem();
        engine.audio().playEffect(kPlaySound);
        const float x = DesignX(1);
        const float y = DesignY(1);
        // The scene is replaced only after the three scalings, 0.6 s in all.
        MS_Play->runAction(act::sequence(
            act::easeIn(act::sequence(act::scaleTo(0.2, x * 0.8f, y * 1.1f), act::scaleTo(0.2, x * 1.05f, y * 0.85f), act::scaleTo(0.2, x, y)),
                        1.0),
            act::call([] { Engine::current().director().replaceScene(LoadingScreen::scene, 1.0); })));
    } else if (MS_Sound->getBoundingBox().containsPoint(location_)) {
        engine.audio().playEffect(kButtonSound);
        MS_Sound->runAction(act::sequence(act::scaleTo(0.2, DesignX(1) * 0.9f, DesignY(1) * 0.9f), act::scaleTo(0.2, DesignX(1), DesignY(1)),
                                          act::call([this] { toggleSound(); })));
    } else if (MS_Share->getBoundingBox().containsPoint(location_)) {
        // The opacity doubles as the busy flag: until the delayed call sets it back to 255,
        // further taps on the button do nothing. kShareBusy must therefore differ from 255.
        if (MS_Share->getOpacity() == 255) {
            engine.audio().playEffect(kButtonSound);
            // Taken before the button is dimmed, so the picture shows it at full opacity.
            capture_photo();
            MS_Share->setOpacity(kShareBusy);
            MS_BG->runAction(act::sequence(act::delay(2.0), act::call([this] { MS_Share->setOpacity(255); }),
                                           act::call([this] { Call_ShareOption(); })));
        }
    }
}

// Only the music's volume and the button's picture follow the flag; the tap's own sound is played
// by onTouchBegan either way.
void HomeScreen::toggleSound() {
    auto& audio = eng::Engine::current().audio();
    if (isBG_Sound) {
        isBG_Sound = false;
        audio.setBackgroundMusicVolume(0);
        MS_Sound->setTexture("MS_Sound_Off.png");
    } else {
        isBG_Sound = true;
        audio.setBackgroundMusicVolume(0.1f);
        MS_Sound->setTexture("MS_Sound_On.png");
    }
}

void HomeScreen::capture_photo() {
    using namespace eng;
    Engine::current().textures().removeAllTextures();
    // Cleared first, so that leaving early without a canvas counts as a failed capture and not as
    // the success of an earlier one.
    photoSaved_ = false;
    auto canvas = RenderTexture::create(static_cast<int>(DesignX(1024)), static_cast<int>(DesignY(768)));
    // The picture shows the screen unsqueezed; the squeeze comes back with the share call.
    setScaleX(1);
    if (!canvas) return;
    canvas->setPosition({DesignX(512), DesignY(384)});
    // The picture is of the screen, not of the key focus on its share button.
    focus_->setVisible(false);
    canvas->begin();
    // Draws this layer into the canvas at once, within the call. The key focus is visible again
    // before the function returns, so hiding it does not last into the next frame.
    canvas->visit(*this);
    canvas->end();
    focus_->setVisible(true);
    photoSaved_ = canvas->saveToFile(kPhotoFile);
}

void HomeScreen::Call_ShareOption() {
    eng::Engine& engine = eng::Engine::current();
    // Done before the check below, so the layer gets its squeeze back after a failed capture too.
    if (KRO_isIphone5) setScaleX(kSqueeze);
    // A failed capture has already said why in the log; sharing would hand over a missing or
    // stale picture.
    if (!photoSaved_) return;
    auto share = engine.host().findStaticMethod(kShareClass, kShareMethod, kShareSignature);
    // BrowserHost names the download by what follows the last slash, here "HomeScreen.png".
    if (share) share(std::string("/") + kPhotoFile);
}
