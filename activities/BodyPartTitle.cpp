/*
 * Adds a coloured, endlessly tinted title to a layer and hands back a pointer for further changes.
 */
#include "activities/BodyPartTitle.h"

#include "app/Globals.h"
#include "eng/Actions.h"

namespace {

constexpr eng::Vec2 kTitlePlace{502, 659};
constexpr const char* kFont = "CooperBlackStd.ttf";
constexpr eng::Color3B kPaleBlue{150, 200, 250};
constexpr eng::Color3B kGrey{100, 100, 100};
constexpr double kShift = 1;

}  // namespace

eng::Label* addBodyPartTitle(eng::Node& layer, const char* text, float fontSize) {
    using namespace eng::act;
    auto* title = layer.addChild(eng::Label::createWithTTF(text, kFont, fontSize));
    title->setPosition(DesignX(kTitlePlace.x), DesignY(kTitlePlace.y));
    title->setColor(eng::Color3B::yellow());
    // Yellow shows only at the start: from then on the cycle runs between pale blue and grey, two
    // seconds a turn.
    title->runAction(repeatForever(sequence(tintTo(kShift, kPaleBlue), tintTo(kShift, kGrey))));
    return title;
}
