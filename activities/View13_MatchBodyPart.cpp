/*
 * Runs one round of joining three pairs by drawn lines. A pair is known by its index throughout:
 * in the button arrays, the line layers, the left buttons' tags and, during a drag, the tag of the
 * probe. touchBegan picks an open right button, touchMoved redraws its line and completes the
 * match as soon as the probe touches the left button of the same pair, and touchEnded wipes a line
 * that got nowhere. Button opacity records progress: 255 is open, kMatched is done.
 */
#include "activities/View13_MatchBodyPart.h"

#include <algorithm>

#include "activities/BodyPartTitle.h"
#include "app/Globals.h"
#include "app/TapSound.h"
#include "eng/Actions.h"
#include "eng/Engine.h"
#include "frame/Feedback.h"

namespace {

// Its own background, no butterflies and no computer; the objects stand at full scale and
// the round starts 1 s after creation.
constexpr FrameRow kFrameRow{.background = "Lvl_13_BG.png",
                             .butterflies = false,
                             .objects = BackgroundObjects::FullScale,
                             .starlight = true,
                             .computer = ComputerStand::None,
                             .playAreaAfter = 1,
                             .wander = true};

constexpr int kPictures = 15;
constexpr int kPairs = 3;
// Both columns share the same three rows, top to bottom.
constexpr std::array<eng::Vec2, kPairs> kRightSlots{{{762, 530}, {762, 357}, {762, 177}}};
constexpr std::array<eng::Vec2, kPairs> kLeftPlaces{{{216, 530}, {216, 357}, {216, 177}}};
constexpr std::array<eng::Color4B, kPairs> kLineColours{eng::Color4B::blue(), eng::Color4B::green(),
                                                        eng::Color4B::red()};
constexpr const char* kTitle = "match the object";
constexpr float kTitleSize = 60;
constexpr const char* kButton = "v13_round_button.png";
constexpr const char* kLeftPart = "v13_Left_Part_%d.png";
constexpr const char* kRightPart = "v13_Right_Part_%d.png";
constexpr const char* kHand = "common_hand_indi.png";
constexpr float kPartScale = 0.75f;
constexpr float kLineWidthAtRest = 2;
constexpr float kLineWidth = 5;
// A small probe has a small box, so the finger must come close to a button before it counts as
// reached.
constexpr float kProbeScale = 0.2f;
constexpr eng::Vec2 kParked{100000, 100000};
// This is state as well as looks: touches, answers and the end of the round all read the right
// buttons' opacity, so nothing else may change it.
constexpr uint8_t kMatched = 150;
constexpr eng::Color3B kMatchedTint{100, 50, 80};
constexpr double kGrowStep = 0.1;
constexpr double kGrow = 0.3;
constexpr double kHintAfter = 0.5;
constexpr double kHintStroke = 2;
constexpr double kNextRoundAfter = 1.5;

// A part picture in the middle of its button.
eng::Sprite* addPart(eng::Sprite& button, const char* pattern, int number) {
    // As a child of the button the part grows with it, and its place is measured in the button's
    // own unscaled size, so centring works while the button is still at scale 0.
    auto* part = button.addChild(eng::Sprite::create(numbered(pattern, number)));
    const eng::Size size = button.getContentSize();
    part->setPosition(size.width / 2, size.height / 2);
    part->setScale(kPartScale);
    return part;
}

}  // namespace

std::unique_ptr<eng::Scene> View13_MatchBodyPart::scene() {
    return eng::Scene::createWith(eng::createNode<View13_MatchBodyPart>());
}

View13_MatchBodyPart::View13_MatchBodyPart() : ActivityFrame(kFrameRow) {}

void View13_MatchBodyPart::drawRound() {
    // Only the first three entries are used, one for each pair; a left and a right part belong
    // together by sharing an entry.
    pictureOrder = shuffledOrder(kPictures);
    slotOrder = shuffledOrder(kPairs);
}

void View13_MatchBodyPart::buildPlayArea() {
    title = addBodyPartTitle(*this, kTitle, kTitleSize);

    for (size_t i = 0; i < leftButtons.size(); ++i) {
        auto* left = addChild(eng::Sprite::create(kButton));
        // Left button i stands in row i and carries its pair number for the comparison in
        // touchMoved.
        left->setTag(static_cast<int>(i));
        left->setScale(0);
        left->setPosition(DesignX(kLeftPlaces[i].x), DesignY(kLeftPlaces[i].y));
        leftPictures[i] = addPart(*left, kLeftPart, pictureOrder[i]);
        leftButtons[i] = left;
    }
    for (size_t i = 0; i < rightButtons.size(); ++i) {
        auto* right = addChild(eng::Sprite::create(kButton));
        // With slotOrder {1, 2, 0}, the right part of pair 0 stands in the middle row, pair 1 at
        // the bottom and pair 2 at the top.
        const eng::Vec2 slot = kRightSlots[static_cast<size_t>(slotOrder[i])];
        right->setPosition(DesignX(slot.x), DesignY(slot.y));
        right->setScale(0);
        rightPictures[i] = addPart(*right, kRightPart, pictureOrder[i]);
        rightButtons[i] = right;
    }
    // After the buttons, so the lines draw over them.
    for (auto& lines : lineLayers) lines = addChild(eng::DrawNode::create(kLineWidthAtRest));

    // A real node although it stays out of sight, because touchMoved tests its bounding box
    // against the left buttons.
    dragProbe = addChild(eng::Sprite::create(kHand), -1);
    dragProbe->setPosition(kParked);
    dragProbe->setScale(kProbeScale);
    hintHand = addChild(eng::Sprite::create(kHand));
    hintHand->setVisible(false);
}

void View13_MatchBodyPart::ViewStart() {
    using namespace eng::act;
    for (size_t i = 0; i < rightButtons.size(); ++i) {
        // The pairs start 0, 0.1 and 0.2 s in, so the last is full size at 0.5 s, just when the
        // hint hand appears.
        const double after = kGrowStep * static_cast<double>(i);
        rightButtons[i]->runAction(sequence(delay(after), scaleTo(kGrow, 1)));
        leftButtons[i]->runAction(sequence(delay(after), scaleTo(kGrow, 1)));
    }
    hintHand->runAction(sequence(delay(kHintAfter), call([this] {
        const eng::Vec2 from = rightButtons[0]->getPosition();
        const eng::Vec2 to = leftButtons[0]->getPosition();
        hintHand->setPosition(from);
        // The hand glides to the left part in 2 s, then jumps straight back, since the second move
        // takes no time.
        hintHand->runAction(repeatForever(sequence(moveTo(kHintStroke, to), moveTo(0, from))));
        hintHand->setVisible(true);
    })));
}

// A line from a right part not matched yet to the left part of its own pair; to any other left
// part it is wrong.
RoundAnswer View13_MatchBodyPart::answer() const {
    // With all pairs open this gives one right line, for pair 0, and six wrong ones. The right
    // lines of later open pairs are left out until their turn comes.
    RoundAnswer answer;
    for (size_t pair = 0; pair < rightButtons.size(); ++pair) {
        if (rightButtons[pair]->getOpacity() != 255) continue;
        for (size_t left = 0; left < leftButtons.size(); ++left) {
            const AnswerMove line{rightButtons[pair], leftButtons[left]};
            if (left != pair) answer.wrong.push_back(line);
            else if (!answer.right) answer.right = line;
        }
    }
    return answer;
}

std::vector<FocusItem> View13_MatchBodyPart::focusItems() const {
    // Matched left buttons stay among the targets; only matched right buttons drop out.
    const std::vector<const eng::Node*> places(leftButtons.begin(), leftButtons.end());
    std::vector<FocusItem> items;
    for (size_t slot = 0; slot < kRightSlots.size(); ++slot) {
        for (size_t pair = 0; pair < rightButtons.size(); ++pair)
            if (static_cast<size_t>(slotOrder[pair]) == slot && rightButtons[pair]->getOpacity() == 255)
                items.push_back({rightButtons[pair], places});
    }
    return items;
}

void View13_MatchBodyPart::touchBegan(eng::Vec2 at) {
    // A matched right button is passed over, so its finished line cannot be started again.
    const auto start = std::find_if(rightButtons.begin(), rightButtons.end(), [at](const eng::Sprite* b) {
        return b->getOpacity() == 255 && b->getBoundingBox().containsPoint(at);
    });
    if (start == rightButtons.end()) return;
    TapSound();
    // The hand has done its job once the child drags for the first time.
    hintHand->stopAllActions();
    hintHand->setVisible(false);
    currentPair = static_cast<int>(start - rightButtons.begin());
    dragProbe->setTag(currentPair);
    dragging = true;
}

void View13_MatchBodyPart::touchMoved(eng::Vec2 at) {
    if (!dragging) return;
    const auto pair = static_cast<size_t>(currentPair);
    eng::DrawNode& lines = *lineLayers[pair];
    // The layer keeps what was drawn on it, so the line to the previous finger position has to go
    // first.
    lines.clear();
    lines.setLineWidth(kLineWidth);
    dragProbe->setPosition(at);
    lines.drawLine(rightButtons[pair]->getPosition(), at, kLineColours[pair]);

    for (eng::Sprite* left : leftButtons) {
        // Crossing another pair's left button has no effect, and the drag simply goes on.
        if (dragProbe->getTag() != left->getTag()) continue;
        if (!dragProbe->getBoundingBox().intersectsRect(left->getBoundingBox())) continue;
        using namespace eng::act;
        // Ends the drag while the finger is still down: further moves return at the top, and
        // touchEnded returns before it could wipe the finished line.
        dragging = false;
        rightButtons[pair]->setOpacity(kMatched);
        left->setOpacity(kMatched);
        left->runAction(tintTo(1, kMatchedTint));
        lines.clear();
        lines.setLineWidth(kLineWidth);
        // The final line ends at the middle of the button instead of at the finger.
        lines.drawLine(rightButtons[pair]->getPosition(), left->getPosition(), kLineColours[pair]);
        dragProbe->setPosition(kParked);
        panel->ParticleShow(left->getPosition(), false);
        panel->Appretiation();
        // Checked after this pair's opacity is set, so the pair just matched is counted.
        const bool allMatched = std::all_of(rightButtons.begin(), rightButtons.end(),
                                            [](const eng::Sprite* b) { return b->getOpacity() == kMatched; });
        if (allMatched)
            background->runAction(sequence(delay(kNextRoundAfter),
                                           call([] { nextRound(&View13_MatchBodyPart::scene); })));
        return;
    }
}

void View13_MatchBodyPart::touchEnded(eng::Vec2) {
    // Passing this point means that the line reached no partner; it is erased and the pair stays
    // open.
    if (!dragging) return;
    dragging = false;
    lineLayers[static_cast<size_t>(currentPair)]->clear();
    dragProbe->setPosition(kParked);
}
