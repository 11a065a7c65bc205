#include "frame/ActivityFrame.h"

#include <numeric>

#include "app/Globals.h"
#include "app/LayerInput.h"
#include "eng/Actions.h"
#include "eng/Engine.h"
#include "eng/ParticleSystem.h"
#include "frame/SpokenInstruction.h"

namespace {

// Home positions of background objects 1 to 4.
constexpr std::array<eng::Vec2, 4> kObjectHomes{{{103, 557}, {883, 528}, {136, 433}, {876, 420}}};
constexpr eng::Vec2 kStarlight{512, 384};
constexpr eng::Vec2 kComputer{510, 437};
// The computer waits this far to the right until its entrance.
constexpr float kComputerOffstage = 1000;
constexpr double kWanderAfter = 3;
constexpr double kWanderLeg = 5;
// The instruction comes this long after the play area shows, once its pictures have settled;
// activities without a reveal are on screen from the end of the fade.
constexpr double kInstructAfterReveal = 0.8;
constexpr double kInstructInPlace = 1.5;
// It waits until the round's own sounds have had this long, trying again this often.
constexpr double kQuietBeforeInstruction = 2.5;
constexpr double kInstructRetry = 0.5;
// Every instruction is over by then: stopping it later would stop nothing.
constexpr double kLongestInstruction = 4;
// The focus ring draws over everything, the panel included.
constexpr int kFocusZ = 100;

// Uniform between a and b (either order) from one 32-bit draw.
float between(double a, double b) {
    const double r = eng::Engine::current().random().draw32();
    // Dividing by 2^32 keeps the fraction below 1. From -50 to 50, a draw of 2^31 gives 0; with a
    // above b the difference is negative and the same formula still holds.
    return static_cast<float>(a + (b - a) * r / 4294967296.0);
}

eng::ParticleSystem* addEmitter(eng::Node& layer, const char* file, eng::Vec2 at, int z) {
    auto* emitter = layer.addChild(eng::ParticleSystem::create(file), z);
    // The result can be null, so callers that go on to use the emitter test it first.
    if (emitter) emitter->setPosition(at);
    return emitter;
}

}  // namespace

std::string numbered(std::string_view pattern, int n) {
    std::string out(pattern);
    // Only the first "%d" is replaced, and a pattern without one comes back unchanged.
    if (const auto at = out.find("%d"); at != std::string::npos) out.replace(at, 2, std::to_string(n));
    return out;
}

std::vector<int> shuffledOrder(int count, int first) {
    // count must not be negative, since the cast would turn it into a huge size.
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), first);
    eng::Engine::current().random().shuffle(order);
    return order;
}

bool ActivityFrame::init() {
    if (!eng::Layer::init()) return false;
    drawRound();
    attachPanel();
    dressFrame();
    buildPlayArea();
    askForRoundSounds();
    startFrame();
    return true;
}

// Decoded on the workers during the fade, so a round's first word is heard as soon as it is
// played and no decode lands on the loop.
void ActivityFrame::askForRoundSounds() const {
    eng::AudioEngine& audio = eng::Engine::current().audio();
    for (const std::string& sound : roundSounds()) audio.preloadEffect(sound);
}

void ActivityFrame::attachPanel() {
    panel = addChild(SettingPanel::create(), 10);
    IsLoadingSceenOpn = true;
}

void ActivityFrame::dressFrame() {
    const eng::Size win = eng::Engine::current().director().getWinSize();
    const eng::Vec2 centre{win.width / 2, win.height / 2};

    background = addChild(eng::Sprite::create(row_.background));
    background->setKeepsProportions(false);  // the backdrop fills the window, whatever its shape
    background->setPosition(centre);
    addEmitter(*this, "BGParticle.plist", centre, 0);
    // Placed at y -50, outside the window; z 9 keeps it above the dressing at z 0 and below the
    // panel at z 10.
    if (row_.butterflies) addEmitter(*this, "ButterflyPart.plist", {win.width / 2, -50}, 9);
    if (row_.objects != BackgroundObjects::None) {
        for (size_t i = 0; i < backgroundObjects.size(); ++i) {
            auto* object = addChild(eng::Sprite::create(numbered("Common_Obj_%d.png", static_cast<int>(i) + 1)));
            object->setPosition(DesignX(kObjectHomes[i].x), DesignY(kObjectHomes[i].y));
            // Stays invisible until createPlayArea scales it up, so a PopIn row needs a
            // playAreaAfter above 0 to have that call scheduled.
            if (row_.objects == BackgroundObjects::PopIn) object->setScale(0);
            backgroundObjects[i] = object;
        }
    }
    if (row_.starlight) {
        if (auto* starlight = addEmitter(*this, "starlight.plist", {DesignX(kStarlight.x), DesignY(kStarlight.y)}, 0))
            starlight->resetSystem();
    }
    if (row_.computer != ComputerStand::None) {
        computer = addChild(eng::Sprite::create("Common_Computer.png"));
        // The laptop holds the keyboards and the picture, which stand where the layout puts
        // them: it stretches with the layout like a backdrop, so they stay on its screen and in
        // its keyboard well on every window shape.
        computer->setKeepsProportions(false);
        // createPlayArea tests the same row value and flag, so it takes the offset away only where
        // it was added here.
        const bool offstage = row_.computer == ComputerStand::Entrance && !IsComputerCome;
        computer->setPosition(DesignX(kComputer.x) + (offstage ? kComputerOffstage : 0), DesignY(kComputer.y));
    }
}

void ActivityFrame::startFrame() {
    if (row_.playAreaAfter > 0) scheduleOnce([this] { createPlayArea(); }, row_.playAreaAfter, "createPlayArea");
    if (row_.wander && row_.objects != BackgroundObjects::None)
        scheduleOnce([this] { BGObjEffect(); }, kWanderAfter, "BGObjEffect");
    if (row_.playAreaAfter <= 0) instructSoon(kInstructInPlace);

    // The wide screen: everything squeezes towards the centre line but the background, which
    // stretches back to the full width.
    if (KRO_isIphone5) {
        setScaleX(0.8f);
        background->setScaleX(1.25f);
    }
    listen();
}

void ActivityFrame::listen() {
    listenForInput(*this, touchPoint,
                   {.touchBegan = [this](eng::Vec2 at) { touchBegan(at); },
                    .touchMoved = [this](eng::Vec2 at) { touchMoved(at); },
                    .touchEnded = [this](eng::Vec2 at) { touchEnded(at); },
                    .keyReleased = [this](eng::KeyCode k) { keyReleased(k); }});
    addChild(KeyFocus::create({.items =
                                   [this] {
                                       std::vector<FocusItem> items = focusItems();
                                       if (panel) items.push_back({panel->levelButton()});
                                       return items;
                                   }}),
             kFocusZ);
}

void ActivityFrame::createPlayArea() {
    using namespace eng::act;
    if (row_.objects == BackgroundObjects::PopIn) {
        for (size_t i = 0; i < backgroundObjects.size(); ++i)
            backgroundObjects[i]->runAction(
                sequence(delay(0.3 * static_cast<double>(i + 1)), easeBackOut(scaleTo(0.5, 1))));
    }
    if (row_.computer != ComputerStand::Entrance || IsComputerCome) {
        revealPlayArea();
        instructSoon(kInstructAfterReveal);
        return;
    }
    IsComputerCome = true;
    const eng::Vec2 place = computer->getPosition() - eng::Vec2{kComputerOffstage, 0};
    computer->runAction(sequence(easeBackIn(moveTo(1, place)), call([this] {
                                     computerArrived();
                                     instructSoon(kInstructAfterReveal);
                                 })));
}

void ActivityFrame::instructSoon(double after) {
    if (!SpokenInstructions || IsInstructionSaid) return;
    const int activity = activityNumber(typeName());
    if (activity == 0) return;
    // Decoded ahead on the workers: it is due in under a second and a half.
    eng::Engine::current().audio().preloadEffect(instructionFile(activity));
    scheduleOnce([this, activity] { instruct(activity); }, after,
                 "sayInstruction" + std::to_string(instructionTries_++));
}

// A round already answered right says nothing: the next round, the child's next visit, will.
// A round whose own voice has just played lets it finish first.
void ActivityFrame::instruct(int activity) {
    auto& engine = eng::Engine::current();
    if (IsInstructionSaid || answeredRight_) return;
    if (engine.gameTime() - lastRoundSound_ < kQuietBeforeInstruction) {
        instructSoon(kInstructRetry);
        return;
    }
    IsInstructionSaid = true;
    instructionId_ = engine.audio().playEffect(instructionFile(activity), false, 1, 0, 1);
    instructionAt_ = engine.gameTime();
}

ActivityFrame* ActivityFrame::running() {
    eng::Scene* scene = eng::Engine::current().director().getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<ActivityFrame*>(scene->getChildren().front().get());
}

void ActivityFrame::roundSounded() {
    lastRoundSound_ = eng::Engine::current().gameTime();
    quietInstruction();
}

void ActivityFrame::answeredRight() {
    answeredRight_ = true;
    quietInstruction();
}

void ActivityFrame::quietInstruction() {
    auto& engine = eng::Engine::current();
    if (instructionId_ != 0 && engine.gameTime() - instructionAt_ < kLongestInstruction)
        engine.audio().stopEffect(instructionId_);
    instructionId_ = 0;
}

void ActivityFrame::BGObjEffect() {
    using namespace eng::act;
    // The sprites exist only when the row has background objects, which startFrame checks before
    // scheduling this. i counts from 0, so `even` is true for objects 2 and 4.
    for (size_t i = 0; i < backgroundObjects.size(); ++i) {
        // Objects 1 and 3 drift one way, 2 and 4 the other; object 2 carries the next call.
        const bool even = i % 2 == 1;
        eng::Vec2 first;
        eng::Vec2 second;
        if (!even) {
            first.x = between(-50, 50);
            first.y = between(50, -50);
            second.x = between(-20, 50);
            second.y = between(20, 50);
        } else {
            first.x = between(50, -50);
            first.y = 50;
            second.x = between(20, 50);
            second.y = between(-20, 50);
        }
        const eng::Vec2 home{DesignX(kObjectHomes[i].x), DesignY(kObjectHomes[i].y)};
        std::vector<eng::FiniteActionPtr> legs;
        legs.push_back(moveBy(kWanderLeg, first));
        legs.push_back(moveBy(kWanderLeg, second));
        // The absolute move cancels the two random offsets; without it the objects would stray
        // further with each loop.
        legs.push_back(moveTo(kWanderLeg, home));
        // Every object's legs last 15 s in all, so one callback can restart the whole group. A
        // callback on each object would start four overlapping sets.
        if (i == 1) legs.push_back(call([this] { BGObjEffect(); }));
        backgroundObjects[i]->runAction(sequence(std::move(legs)));
    }
}

void glowBehind(eng::Node& picture, bool grouped) {
    const eng::Size size = picture.getContentSize();
    // A child's position is in the picture's own coordinates, so half the content size is its
    // centre; z -1 draws the glow behind the picture.
    auto* glow = addEmitter(picture, "AttractionParticle.plist", {size.width / 2, size.height / 2}, -1);
    if (!glow) return;
    glow->resetSystem();
    if (grouped) glow->setPositionType(eng::ParticleSystem::PositionType::Grouped);
}
