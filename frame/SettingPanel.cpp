#include "frame/SettingPanel.h"

#include <array>

#include "app/Globals.h"
#include "app/LayerInput.h"
#include "app/Screens.h"
#include "eng/Actions.h"
#include "eng/Engine.h"
#include "eng/ParticleSystem.h"
#include "frame/ActivityFrame.h"

namespace {

constexpr std::array kPraiseSounds{"fantastic.mp3", "good_02.mp3", "Good_job.mp3", "nice_1.mp3", "perfect_01.mp3"};
constexpr const char* kLevelButtonSound = "other button.mp3";

// Every fourth panel asks for a full-screen ad.
constexpr int kPanelsBeforeAd = 3;

}  // namespace

std::unique_ptr<SettingPanel> SettingPanel::create() { return eng::createNode<SettingPanel>(); }

bool SettingPanel::init() {
    if (!eng::Layer::init()) return false;

    auto button = eng::Sprite::create("common_level_btn.png");
    button->setPosition(DesignX(60), DesignY(695));
    button->setScale(DesignX(1), DesignY(1));
    // The wide screen pulls the button into the corner the squeeze would otherwise move it from.
    if (KRO_isIphone5) button->setPositionX(DesignX(60) - 3.0f * static_cast<float>(KRO_I5_Width));
    levelButton_ = addChild(std::move(button), 5);

    // Decoded on the workers while the round comes in, so the first praise and the button's
    // sound are heard as soon as the later ones.
    auto& audio = eng::Engine::current().audio();
    for (const char* praise : kPraiseSounds) audio.preloadEffect(praise);
    audio.preloadEffect(kLevelButtonSound);

    const int made = CountPlayAreaForFullAdd;
    CountPlayAreaForFullAdd = made + 1;
    if (made >= kPanelsBeforeAd) {
        eng::Engine::current().ads().showFullScreenAd();
        CountPlayAreaForFullAdd = 0;
    }

    // Every touch is claimed but never swallowed: the activity under the panel hears it too.
    listenForInput(*this, touchPoint_,
                   {.touchBegan = [this](eng::Vec2) { onTouchBegan(); },
                    .keyReleased = [this](eng::KeyCode k) { onKeyReleased(k); }});
    return true;
}

void SettingPanel::onTouchBegan() {
    if (levelButton_->getBoundingBox().containsPoint(touchPoint_)) {
        auto& engine = eng::Engine::current();
        engine.audio().stopAllEffects();
        engine.audio().playEffect(kLevelButtonSound, false, 1, 0, 1);
        const float sx = levelButton_->getScaleX();
        const float sy = levelButton_->getScaleY();
        levelButton_->runAction(eng::act::sequence(eng::act::scaleTo(0.15, sx * 0.1f, sy * 0.1f),
                                                   eng::act::scaleTo(0.15, sx, sy)));
        engine.director().replaceScene(createLoadingScene, 1.0);
    }
}

void SettingPanel::onKeyReleased(eng::KeyCode key) {
    if (key != eng::KeyCode::Back) return;
    auto& engine = eng::Engine::current();
    // Locks input so that further keys or touches cannot ask for another scene while this change
    // is under way.
    engine.events().setEnabled(false);
    engine.director().replaceScene(createLevelScene, 1.0);
}

// The round this panel belongs to has been answered right.
void SettingPanel::rewarded() {
    if (auto* round = dynamic_cast<ActivityFrame*>(getParent())) round->answeredRight();
}

void SettingPanel::ParticleShow(eng::Vec2 position, bool flag) {
    (void)flag;
    rewarded();
    auto burst = eng::ParticleSystem::create("ToolCompleteParticle.plist");
    if (!burst) return;
    burst->setPosition(position);
    addChild(std::move(burst), 0)->resetSystem();
}

void SettingPanel::Appretiation() {
    auto& engine = eng::Engine::current();
    rewarded();
    engine.audio().stopEffect(lastPraise_);
    const auto pick = engine.random().draw32() % kPraiseSounds.size();
    lastPraise_ = engine.audio().playEffect(kPraiseSounds[pick], false, 1, 0, 1);
}
