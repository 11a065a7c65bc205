#pragma once
// The overlay every activity round carries: the level button (out through the loading screen),
// the back key (straight to the level screen), the pacing of full-screen ads, the completion
// particles and the spoken praise.

#include <memory>

#include "eng/Events.h"
#include "eng/Layer.h"
#include "eng/Math.h"
#include "eng/Sprite.h"

class SettingPanel : public eng::Layer {
public:
    static std::unique_ptr<SettingPanel> create();
    bool init() override;
    const char* typeName() const override { return "SettingPanel"; }

    // A burst of the completion particles at a point of the panel. The flag is kept for the
    // callers' sake; nothing reads it.
    void ParticleShow(eng::Vec2 position, bool flag);
    // A praise sound; it cuts off the one before, so praises never overlap.
    void Appretiation();

    eng::Sprite* levelButton() const { return levelButton_; }

private:
    // At the touch point, touchPoint_.
    void onTouchBegan();
    void onKeyReleased(eng::KeyCode key);
    void rewarded();

    eng::Sprite* levelButton_ = nullptr;
    unsigned lastPraise_ = 0;
    eng::Vec2 touchPoint_;
};
