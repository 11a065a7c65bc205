#include "activities/View6_SelectNumber.h"

#include "app/Globals.h"
#include "eng/Actions.h"
#include "eng/Engine.h"
#include "frame/Feedback.h"

namespace {

constexpr int kMostObjects = 10;
constexpr int kObjects = 26;  // the object pictures of the first activity
constexpr const char* kPicture = "V1_Object_%d.png";
constexpr const char* kVoice = "Numeric_Vocal_%d.mp3";  // numbered by the number itself

// A picture's place on the computer's screen; `lift` is added in window points after the
// design mapping (the nine and ten layouts spread their two rows further apart).
struct Place {
    float x, y;
    float lift = 0;
};
struct PictureLayout {
    float scale;
    std::array<Place, kMostObjects> places;  // the first `count` are used
};

constexpr float kUp = 10;
constexpr float kDown = -50;

// Row n - 1 lays out n pictures.
constexpr std::array<PictureLayout, kMostObjects> kLayouts{{
    {1, {{{482, 570}}}},
    {1, {{{372, 574}, {611, 574}}}},
    {1, {{{317, 549}, {512, 554}, {685, 558}}}},
    {0.8f, {{{319, 636}, {540, 636}, {422, 523}, {636, 518}}}},
    {0.6f, {{{422, 629}, {590, 634}, {335, 517}, {512, 522}, {665, 520}}}},
    {0.6f, {{{315, 644}, {467, 648}, {619, 648}, {397, 530}, {551, 523}, {700, 532}}}},
    {0.6f, {{{315, 568}, {430, 635}, {430, 526}, {551, 635}, {551, 526}, {658, 635}, {658, 526}}}},
    {0.6f, {{{315, 635}, {315, 526}, {430, 635}, {430, 526}, {551, 635}, {551, 526}, {658, 635}, {658, 526}}}},
    {0.55f, {{{495, 553}, {315, 635, kUp}, {315, 526, kDown}, {430, 635, kUp}, {430, 526, kDown},
              {551, 635, kUp}, {551, 526, kDown}, {658, 635, kUp}, {658, 526, kDown}}}},
    {0.55f, {{{398, 565}, {587, 553}, {315, 635, kUp}, {315, 526, kDown}, {430, 635, kUp}, {430, 526, kDown},
              {551, 635, kUp}, {551, 526, kDown}, {658, 635, kUp}, {658, 526, kDown}}}},
}};

constexpr double kNextRoundAfter = 2;

int drawBelow(int n) { return static_cast<int>(eng::Engine::current().random().draw32() % static_cast<uint32_t>(n)); }

}  // namespace

std::unique_ptr<eng::Scene> View6_SelectNumber::scene() {
    return eng::Scene::createWith(eng::createNode<View6_SelectNumber>());
}

View6_SelectNumber::View6_SelectNumber() : NumberKeypadRound() {}

void View6_SelectNumber::drawRound() { objectCount = drawBelow(kMostObjects) + 1; }

void View6_SelectNumber::buildPlayArea() {
    buildKeypad();
    // Every copy shows the same object.
    const int object = drawBelow(kObjects);
    const PictureLayout& layout = kLayouts[static_cast<size_t>(objectCount - 1)];
    for (int i = 0; i < objectCount; ++i) {
        auto* picture = addChild(eng::Sprite::create(numbered(kPicture, object)));
        picture->setOpacity(0);
        if (layout.scale != 1) picture->setScale(layout.scale);
        const Place& at = layout.places[static_cast<size_t>(i)];
        picture->setPosition(DesignX(at.x), DesignY(at.y) + at.lift);
        countedObjects[static_cast<size_t>(i)] = picture;
    }
}

std::string View6_SelectNumber::spokenCount() const { return numbered(kVoice, objectCount); }

void View6_SelectNumber::revealPlayArea() {
    using namespace eng::act;
    for (int i = 0; i < objectCount; ++i)
        countedObjects[static_cast<size_t>(i)]->runAction(sequence(delay(0.1 * (i + 1)), fadeTo(0.3, 255)));
}

// The whole keypad at once, then the pictures one by one.
void View6_SelectNumber::computerArrived() {
    numberButtons.fadeIn(0, 0);
    revealPlayArea();
}

void View6_SelectNumber::flashPictures(eng::Color3B colour, int times) {
    using namespace eng::act;
    for (int i = 0; i < objectCount; ++i)
        countedObjects[static_cast<size_t>(i)]->runAction(
            repeat(sequence(delay(0.1 * (i + 1)), tintTo(0.2, colour), tintTo(0.2, 255, 255, 255)), times));
}

void View6_SelectNumber::numberTapped(int number) {
    using namespace eng::act;
    if (number != objectCount) {
        // No lock and no sound: the child counts again and taps at once.
        flashPictures({255, 0, 0}, 1);
        return;
    }
    flashPictures({0, 255, 0}, 2);
    playOnce(spokenCount());
    praise(*panel, *background);
    // The background stays busy until the next round replaces this one.
    background->runAction(sequence(delay(kNextRoundAfter), call([] { nextRound(&View6_SelectNumber::scene); })));
}
