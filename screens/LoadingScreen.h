#pragma once
// The 4.5 s interlude on the way to the level screen: the "loading" caption drops and pops in
// letter by letter, three dots light in turn, and on the way back from an activity a
// full-screen ad is asked for.

#include <memory>

#include "eng/Layer.h"
#include "eng/Math.h"
#include "eng/Scene.h"
#include "eng/Sprite.h"

class LoadingScreen : public eng::Layer {
public:
    static std::unique_ptr<eng::Scene> scene();
    bool init() override;
    const char* typeName() const override { return "LoadingScreen"; }

    // The caption and dot entrance, 0.5 s after creation.
    void createPlayArea();
    // Lights the current dot and arranges for the next one.
    void CheckDot();

    static constexpr int kCaptionCount = 15;
    static constexpr int kDotCount = 3;

private:
    eng::Sprite* Loading_BG = nullptr;
    eng::Sprite* Loading_Img[kCaptionCount] = {};
    eng::Vec2 Loading_ImgPos[kCaptionCount];
    eng::Sprite* Loading_Round[kDotCount] = {};
    int NextDot = 1;
    eng::Vec2 location_;
};
