#pragma once
// The activity chooser: a strip of fourteen level buttons in a horizontal scroll view. It opens
// scrolled to the far end and glides back to the start; a tap (not a drag) on a button starts
// that activity, and the home button goes back to the title screen.

#include <memory>
#include <string>
#include <vector>

#include "eng/Layer.h"
#include "eng/Math.h"
#include "eng/Scene.h"
#include "eng/ScrollView.h"
#include "eng/Sprite.h"

class KeyFocus;

class LevelScreen : public eng::Layer {
public:
    static std::unique_ptr<eng::Scene> scene();
    // Every picture the screen shows, for whoever prepares them ahead (the loading screen).
    static std::vector<std::string> pictures();
    bool init() override;
    const char* typeName() const override { return "LevelScreen"; }

    static constexpr int kLevelCount = 14;
    // A touch that travels this far or more is a drag of the strip, not a tap.
    static constexpr float kDragDistance = 10;
    // Cards 600 apart, so that with one card in the middle a part of each neighbour shows at
    // the screen's edges and tells the child there are more; the strip is long enough to bring
    // the last card to where the first one starts.
    static constexpr float kButtonSpacing = 600;
    static constexpr float kViewWidth = 1500;
    static constexpr float kContentWidth = kButtonSpacing * (kLevelCount - 1) + kViewWidth;
    // The arrow keys and the mouse wheel move the strip a card at a time, in this long.
    static constexpr double kCardGlide = 0.3;

private:
    // At the touch point, location_.
    void onTouchBegan();
    void onTouchEnded();
    void selectLevel(int k);
    void stepCards(int by);
    // The card nearest the middle, counted from 0 (the one the strip rests on while it opens).
    int middleCard() const;
    bool canStep() const;
    void glideTo(int card);
    // Before the focus goes onto a card: the strip brings it to the middle, if it can move now.
    bool bringToMiddle(const eng::Node& node);
    // One turn of readying the activities' fonts, then the next two frames later.
    void readyFonts();

    // Also the lock: while it runs an action, level taps are ignored.
    eng::Sprite* LS_BG = nullptr;
    eng::Sprite* LVL_Home_btn = nullptr;
    eng::ScrollView* scrollView = nullptr;
    eng::Size contentSize;
    eng::Size viewSize;
    eng::Sprite* LVL_level[kLevelCount] = {};
    KeyFocus* focus_ = nullptr;
    int cardInView_ = 0;  // the card the last step brought to the middle, counted from 0
    eng::Vec2 touchStart_;
    eng::Vec2 location_;
    size_t fontsReady_ = 0;  // of activityFonts()
    bool fontOpen_ = false;  // the next one is open, its parts still to ready
    int fontTurns_ = 0;
};
