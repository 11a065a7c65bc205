/*
 * Runs one round of choosing the right name among three cards. The first three entries of
 * pictureOrder give the cards their names, and entry 0 is also the picture, so card 0 is right
 * wherever slotOrder places it. ViewStart grows everything in, touchBegan finds the tapped card
 * and judge compares its tag with the picture's. The background's running actions act as the lock
 * between taps.
 */
#include "activities/View14_SelectBodyName.h"

#include "activities/BodyPartTitle.h"
#include "app/Globals.h"
#include "app/TapSound.h"
#include "eng/Actions.h"
#include "eng/Engine.h"
#include "frame/Feedback.h"

namespace {

// The computer in place and nothing else of the dressing; the round starts 1 s after creation.
constexpr FrameRow kFrameRow{.background = "Common_BG.png",
                             .butterflies = false,
                             .objects = BackgroundObjects::None,
                             .starlight = false,
                             .computer = ComputerStand::InPlace,
                             .playAreaAfter = 1,
                             .wander = false};

constexpr int kBodyParts = 31;
constexpr int kCards = 3;
constexpr std::array<eng::Vec2, kCards> kCardSlots{{{315, 253}, {508, 253}, {702, 253}}};
constexpr eng::Vec2 kPicturePlace{507, 538};
constexpr const char* kTitle = "Select Body Part Name";
constexpr float kTitleSize = 40;
constexpr const char* kPicture = "V14_Object_%d.png";
constexpr const char* kCard = "V14_OpenCard.png";
constexpr const char* kName = "V14_Object_Name_%d.png";
constexpr const char* kSpokenName = "V14_Sound_BodyPartName_%d.mp3";
constexpr double kGrow = 0.5;
constexpr double kGrowStep = 0.1;
// While the background runs this, taps on the cards are ignored.
constexpr double kBusy = 2;
constexpr double kFlash = 0.3;
constexpr double kPraiseAfter = 0.5;
constexpr double kNextRoundAfterPraise = 1;

}  // namespace

std::unique_ptr<eng::Scene> View14_SelectBodyName::scene() {
    return eng::Scene::createWith(eng::createNode<View14_SelectBodyName>());
}

View14_SelectBodyName::View14_SelectBodyName() : ActivityFrame(kFrameRow) {}

void View14_SelectBodyName::drawRound() {
    pictureOrder = shuffledOrder(kBodyParts);
    // With {2, 0, 1} the right card lands in slot 2, at design x 702, and the wrong ones in slots
    // 0 and 1.
    slotOrder = shuffledOrder(kCards);
}

void View14_SelectBodyName::buildPlayArea() {
    title = addBodyPartTitle(*this, kTitle, kTitleSize);

    bodyPartPicture = addChild(eng::Sprite::create(numbered(kPicture, pictureOrder[0])));
    bodyPartPicture->setPosition(DesignX(kPicturePlace.x), DesignY(kPicturePlace.y));
    bodyPartPicture->setTag(pictureOrder[0]);
    bodyPartPicture->setScale(0);
    glowBehind(*bodyPartPicture, false);

    for (size_t i = 0; i < cards.size(); ++i) {
        auto* card = addChild(eng::Sprite::create(kCard));
        const eng::Vec2 slot = kCardSlots[static_cast<size_t>(slotOrder[i])];
        card->setPosition(DesignX(slot.x), DesignY(slot.y));
        card->setScale(0);
        // The name is a child of its card, so it grows and pulses with it.
        auto* name = card->addChild(eng::Sprite::create(numbered(kName, pictureOrder[i])));
        const eng::Size size = card->getContentSize();
        name->setPosition(size.width / 2, size.height / 2);
        namePictures[i] = name;
        cards[i] = card;
    }
}

// The right card is card 0, the picture's own.
std::string View14_SelectBodyName::spokenName() const { return numbered(kSpokenName, pictureOrder[0]); }

std::vector<FocusItem> View14_SelectBodyName::focusItems() const {
    std::vector<FocusItem> items(cards.size());
    // Each card is written straight to its slot's entry, which fills the list only if slotOrder
    // names every slot once.
    for (size_t i = 0; i < cards.size(); ++i) items[static_cast<size_t>(slotOrder[i])] = {cards[i]};
    return items;
}

void View14_SelectBodyName::ViewStart() {
    using namespace eng::act;
    bodyPartPicture->runAction(scaleTo(kGrow, 1));
    // The cards start 0.1 s apart, so the last is full size after 0.7 s.
    for (size_t i = 0; i < cards.size(); ++i)
        cards[i]->runAction(sequence(delay(kGrowStep * static_cast<double>(i)), scaleTo(kGrow, 1)));
}

void View14_SelectBodyName::touchBegan(eng::Vec2 at) {
    for (size_t i = 0; i < cards.size(); ++i) {
        if (!cards[i]->getBoundingBox().containsPoint(at)) continue;
        // A judged tap keeps the background busy for a while; taps meanwhile are ignored.
        if (background->getNumberOfRunningActions() > 0) continue;
        judge(i);
        return;
    }
}

void View14_SelectBodyName::judge(size_t i) {
    using namespace eng::act;
    eng::Sprite& card = *cards[i];
    TapSound();
    // Taken before the answer is known, so right and wrong taps both block the cards. An endless
    // action on the background would block them for good.
    background->runAction(delay(kBusy));
    // The card gets its tag only now; until then its index alone tells which name it shows.
    card.setTag(pictureOrder[i]);
    card.runAction(sequence(easeBackIn(scaleTo(0.3, 0.9f)), scaleTo(0.2, 1)));

    if (card.getTag() != bodyPartPicture->getTag()) {
        // Runs beside the pulse above: the flash takes 0.6 s, the pulse 0.5 s.
        card.runAction(sequence(tintTo(kFlash, eng::Color3B::red()), tintTo(kFlash, eng::Color3B::white())));
        // The handle of the previous wrong sound is kept so that a new one replaces it instead of
        // playing over it.
        eng::Engine::current().audio().stopEffect(lastWrongSound);
        lastWrongSound = playOnce(kWrongCardSound);
        return;
    }
    card.runAction(sequence(tintTo(kFlash, eng::Color3B::green()), tintTo(kFlash, eng::Color3B::white())));
    playOnce(spokenName());
    // Praise comes after 0.5 s and the next round after 1.5 s, before the 2 s block ends, so no
    // other card is judged in between.
    background->runAction(sequence(delay(kPraiseAfter), call([this] {
                                       panel->ParticleShow(bodyPartPicture->getPosition(), false);
                                       panel->Appretiation();
                                   }),
                                   delay(kNextRoundAfterPraise),
                                   call([] { nextRound(&View14_SelectBodyName::scene); })));
}
