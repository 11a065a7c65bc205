#pragma once
// The title screen: background with particles and butterflies, children that blink, a figure
// and two children that slide in, the title, and the play, sound and share buttons.

#include <memory>

#include "eng/Layer.h"
#include "eng/Math.h"
#include "eng/Scene.h"
#include "eng/Sprite.h"

class KeyFocus;

class HomeScreen : public eng::Layer {
public:
    static std::unique_ptr<eng::Scene> scene();
    bool init() override;
    const char* typeName() const override { return "HomeScreen"; }

    // The entrance, 2 s after creation.
    void createPlayArea();
    // One invitation to tap a button; schedules itself again 3 s later.
    void RandomEffect();
    // Renders the screen into "HomeScreen.png" in the writable folder.
    void capture_photo();
    // Hands the picture to the host's share call.
    void Call_ShareOption();

    // The share button's opacity while a share is under way.
    static constexpr uint8_t kShareBusy = 254;

private:
    // At the touch point, location_.
    void onTouchBegan();
    void toggleSound();

    eng::Sprite* MS_BG = nullptr;
    eng::Sprite* MS_Lapasni = nullptr;
    eng::Sprite* MS_Stone = nullptr;
    eng::Sprite* MS_Tree = nullptr;
    eng::Sprite* MS_Kids[4] = {};
    eng::Sprite* MS_OtherKids[2] = {};
    eng::Sprite* MS_Play = nullptr;
    eng::Sprite* MS_Share = nullptr;
    eng::Sprite* MS_Sound = nullptr;
    eng::Sprite* MS_Title[2] = {};
    KeyFocus* focus_ = nullptr;
    eng::Vec2 location_;
    // Whether the last capture reached the writable folder: nothing to share otherwise.
    bool photoSaved_ = false;
};
