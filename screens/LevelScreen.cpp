#include "screens/LevelScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/Activities.h"
#include "app/Globals.h"
#include "app/KeyFocus.h"
#include "app/LayerInput.h"
#include "eng/Actions.h"
#include "eng/Engine.h"
#include "eng/Events.h"
#include "eng/ParticleSystem.h"
#include "screens/HomeScreen.h"

namespace {
constexpr const char* kBackground = "LS_BG.png";
constexpr const char* kHomeButton = "LVL_Home_btn.png";
constexpr eng::Vec2 kHomeButtonPosition{84, 689};
constexpr eng::Vec2 kParticlesPosition{512, 384};
// The home button's and a card's sound.
constexpr const char* kButtonSound = "particle 1.mp3";
// The first level card stands in the middle of the screen; the others follow kButtonSpacing apart.
constexpr float kFirstCardX = 512;
std::string levelPicture(int k) { return "LVL_level_" + std::to_string(k) + ".png"; }
}  // namespace

std::unique_ptr<eng::Scene> LevelScreen::scene() { return eng::Scene::createWith(eng::createNode<LevelScreen>()); }

std::vector<std::string> LevelScreen::pictures() {
    std::vector<std::string> all{kBackground, kHomeButton};
    for (int k = 1; k <= kLevelCount; ++k) all.push_back(levelPicture(k));
    return all;
}

bool LevelScreen::init() {
    if (!eng::Layer::init()) return false;
    using namespace eng;
    Engine& engine = Engine::current();
    const Size win = engine.director().getWinSize();

    // Whoever came back from an activity has arrived.
    IsLoadingSceenOpn = false;
    // The next activity chosen tells the child what to do again.
    IsInstructionSaid = false;
    // Decoded on the workers while the screen fades in: a child taps a card the moment it shows.
    engine.audio().preloadEffect(kButtonSound);

    LS_BG = addChild(Sprite::create(kBackground));
    LS_BG->setKeepsProportions(false);  // the backdrop fills the window, whatever its shape
    LS_BG->setPosition(win.width / 2, win.height / 2);
    auto* particles = addChild(ParticleSystem::create("SplaceScreenParticle1.plist"));
    particles->setPosition(kParticlesPosition);
    particles->resetSystem();
    LVL_Home_btn = addChild(Sprite::create(kHomeButton), 10);
    LVL_Home_btn->setPosition(kHomeButtonPosition);

    const float bgHeight = LS_BG->getContentSize().height;
    contentSize = {kContentWidth, bgHeight};
    viewSize = {kViewWidth, bgHeight * 1.5f};
    scrollView = addChild(ScrollView::create(viewSize));
    scrollView->setContentSize(contentSize);
    scrollView->setAnchorPoint({0, 0});
    scrollView->setPosition(0, 0);
    scrollView->setDirection(ScrollView::Direction::Horizontal);

    // The strip opens at its far end and glides back to the start; the child can drag it once
    // the glide has settled.
    scrollView->setContentOffset({-(contentSize.width - viewSize.width), 0}, false);
    scrollView->setTouchEnabled(false);
    // 1 s at the far end, 1 s of glide, then 1.05 s more before the strip is the child's: the
    // background stays busy the whole 3.05 s, which keeps level taps out.
    constexpr double kGlide = 1.0;
    LS_BG->runAction(act::sequence(act::delay(1.0), act::call([this] { scrollView->setContentOffsetInDuration({0, 0}, kGlide); }),
                                   act::delay(kGlide + 1.05), act::call([this] { scrollView->setTouchEnabled(true); })));

    // The activities' fonts are readied while the child looks and chooses, from the end of the
    // fade in, so that an activity's first frame does not do it.
    scheduleOnce([this] { readyFonts(); }, 1.0, "readyFonts");

    Node* strip = scrollView->getContainer();
    for (int k = 1; k <= kLevelCount; ++k) {
        Sprite* b = strip->addChild(Sprite::create(levelPicture(k)));
        b->setPosition(kFirstCardX + kButtonSpacing * static_cast<float>(k - 1), contentSize.height * 0.5f);
        LVL_level[k - 1] = b;
    }
    if (KRO_isIphone5) {
        for (Sprite* b : LVL_level) b->setScaleX(0.8f);
        LVL_Home_btn->setScaleX(0.8f);
    }

    // The wheel steps the strip a card at a time; the back key goes nowhere from here.
    listenForInput(*this, location_,
                   {.touchBegan = [this](Vec2) { onTouchBegan(); },
                    .touchEnded = [this](Vec2) { onTouchEnded(); },
                    .keyPressed = [this](KeyCode key) {
                        if (key == KeyCode::WheelBack) stepCards(-1);
                        if (key == KeyCode::WheelForward) stepCards(1);
                    }});
    // The keys go over the cards, then the home button; the arrows bring the next card to the
    // middle, and the focus starts on the card there.
    focus_ = addChild(KeyFocus::create({.items =
                                            [this] {
                                                std::vector<FocusItem> items;
                                                for (Sprite* card : LVL_level) items.push_back({card});
                                                items.push_back({LVL_Home_btn});
                                                return items;
                                            },
                                        .start = [this] { return static_cast<size_t>(middleCard()); },
                                        .reach = [this](const Node& node) { return bringToMiddle(node); },
                                        .arrowsAlong = true}),
                      100);
    return true;
}

int LevelScreen::middleCard() const {
    if (!canStep()) return cardInView_;
    return std::clamp(static_cast<int>(std::lround(-scrollView->getContentOffset().x / kButtonSpacing)), 0, kLevelCount - 1);
}

// Not while the strip opens, nor under a finger, nor while a chosen card plays out: as a
// finger cannot move it then, neither can a key or the wheel.
bool LevelScreen::canStep() const {
    return scrollView->isTouchEnabled() && !scrollView->isDragging() && LS_BG->getNumberOfRunningActions() == 0;
}

void LevelScreen::glideTo(int card) {
    cardInView_ = card;
    const float x = std::max(-kButtonSpacing * static_cast<float>(card), scrollView->minContainerOffset().x);
    scrollView->setContentOffsetInDuration({x, 0}, kCardGlide);
}

bool LevelScreen::bringToMiddle(const eng::Node& node) {
    const auto card = std::find(std::begin(LVL_level), std::end(LVL_level), &node);
    if (card == std::end(LVL_level)) return true;
    const int k = static_cast<int>(card - std::begin(LVL_level));
    if (!canStep()) return false;
    glideTo(k);
    return true;
}

void LevelScreen::readyFonts() {
    // A font is opened in one turn, and its parts readied one a turn after (some 3 to 10 ms each in
    // a browser's page): no frame does much of it.
    const std::vector<FontUse>& fonts = activityFonts();
    if (fontsReady_ >= fonts.size()) return;
    const FontUse use = fonts[fontsReady_];
    eng::Engine& engine = eng::Engine::current();
    if (!fontOpen_) {
        engine.font(use.file, use.size);
        fontOpen_ = true;
    } else if (!engine.font(use.file, use.size)->prepare()) {
        ++fontsReady_;
        fontOpen_ = false;
    }
    scheduleOnce([this] { readyFonts(); }, 2.0 / 60, "readyFonts" + std::to_string(++fontTurns_));
}

void LevelScreen::onTouchBegan() {
    using namespace eng;
    touchStart_ = location_;
    // Home works at any time, the opening glide included.
    if (LVL_Home_btn->getBoundingBox().containsPoint(location_) && LVL_Home_btn->getOpacity() == 255) {
        Engine& engine = Engine::current();
        engine.audio().playEffect(kButtonSound);
        LVL_Home_btn->setOpacity(254);
        LS_BG->runAction(act::delay(2.0));
        engine.director().replaceScene(HomeScreen::scene, 1.0);
    }
}

void LevelScreen::onTouchEnded() {
    using namespace eng;
    if (location_.distance(touchStart_) >= kDragDistance) return;
    const Rect view{scrollView->getPosition(), viewSize};
    if (!view.containsPoint(location_) || LS_BG->getNumberOfRunningActions() > 0) return;

    const Vec2 inContent = scrollView->convertToNodeSpace(convertToWorldSpace(location_)) - scrollView->getContentOffset();
    for (int k = 1; k <= kLevelCount; ++k) {
        if (LVL_level[k - 1]->getBoundingBox().containsPoint(inContent)) {
            selectLevel(k);
            return;
        }
    }
}

// A card at a time, from the card nearest the middle, or on from the last step while that one
// still glides (a quick run of wheel notches goes as many cards). A focus on the strip follows.
void LevelScreen::stepCards(int by) {
    if (!canStep()) return;
    const bool stepping = scrollView->getContainer()->getNumberOfRunningActions() > 0;
    glideTo(std::clamp((stepping ? cardInView_ : middleCard()) + by, 0, kLevelCount - 1));
    if (focus_->focused() != LVL_Home_btn) focus_->focusOn(*LVL_level[cardInView_]);
}

void LevelScreen::selectLevel(int k) {
    using namespace eng;
    Engine& engine = Engine::current();
    Sprite* button = LVL_level[k - 1];
    auto* burst = scrollView->getContainer()->addChild(ParticleSystem::create("ToolCompleteParticle.plist"), 10);
    burst->setPosition(button->getPosition());
    burst->resetSystem();
    // Locks further level taps while this one plays out.
    LS_BG->runAction(act::delay(2.0));
    WhichLevel = k;
    engine.audio().playEffect(kButtonSound);
    button->runAction(act::sequence(act::easeBackOut(act::scaleTo(0.3, 0.9f)), act::scaleTo(0.3, 1), act::call([] {
                                        if (WhichLevel < 1 || WhichLevel > kLevelCount) return;
                                        Engine::current().director().replaceScene([] {
                                            auto next = createActivityScene(WhichLevel);
                                            if (!next) Engine::current().log("level " + std::to_string(WhichLevel) + ": activity not there yet");
                                            return next;
                                        }, 1.0);
                                    })));
}
