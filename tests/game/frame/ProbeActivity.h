#pragma once
// A bare activity on the frame, for the frame's own tests: it dresses itself from whatever row
// the test sets and counts its reveals.

#include <memory>

#include "eng/Scene.h"
#include "frame/ActivityFrame.h"

namespace test {

class ProbeActivity : public ActivityFrame {
public:
    static inline FrameRow row{};
    static std::unique_ptr<eng::Scene> scene() { return eng::Scene::createWith(eng::createNode<ProbeActivity>()); }
    ProbeActivity() : ActivityFrame(row) {}
    const char* typeName() const override { return "ProbeActivity"; }

    SettingPanel* thePanel() const { return panel; }
    eng::Sprite* theBackground() const { return background; }
    eng::Sprite* theComputer() const { return computer; }
    const std::array<eng::Sprite*, 4>& objects() const { return backgroundObjects; }
    int reveals = 0;
    int touches = 0;

private:
    void buildPlayArea() override {}
    std::vector<std::string> roundSounds() const override { return {}; }
    void revealPlayArea() override { ++reveals; }
    void touchBegan(eng::Vec2) override { ++touches; }
    RoundAnswer answer() const override { return {}; }
    std::vector<FocusItem> focusItems() const override { return {}; }
};

}  // namespace test
