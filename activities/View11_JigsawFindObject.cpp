/*
 * Runs one drag-and-match round. drawRound shuffles the objects and the slots, buildPlayArea turns
 * both orders into a silhouette and three pieces tagged with their object numbers, and the touch
 * handlers move one piece and judge it on release by comparing tags. A wrong or missed drop glides
 * home; a right one parks the piece at kAway, uncovers the silhouette and leads to the next round.
 * The parked position doubles as the solved mark that answer and focusItems read.
 */
#include "activities/View11_JigsawFindObject.h"

#include "app/Globals.h"
#include "app/TapSound.h"
#include "eng/Actions.h"
#include "eng/Engine.h"
#include "frame/Feedback.h"

namespace {

// Everything is in place from creation on: no entrance, no pop-in, no createPlayArea.
constexpr FrameRow kFrameRow = FrameRow::inPlace();

// The first 24 objects of activity 1.
constexpr int kObjects = 24;
// The header's arrays hold three entries too, and the loops index one by the length of another, so
// these counts must change together.
constexpr int kPieces = 3;
constexpr eng::Vec2 kSilhouettePlace{501, 502};
constexpr std::array<eng::Vec2, kPieces> kSlots{{{329, 204}, {505, 204}, {664, 204}}};
constexpr float kPieceScale = 0.7f;
// Pictures stand on the middle of their bottom edge, so a dragged one stands on the finger.
constexpr eng::Vec2 kStandOnBottom{0.5f, 0};
// Where a solved piece goes: out of sight and out of reach.
constexpr eng::Vec2 kAway{100000, 100000};
constexpr double kGlideBack = 0.3;
constexpr double kHop = 0.5;
constexpr float kHopHeight = 20;
constexpr const char* kPicture = "V1_Object_%d.png";
constexpr const char* kVoice = "V1_Vocal_%d.mp3";

}  // namespace

std::unique_ptr<eng::Scene> View11_JigsawFindObject::scene() {
    return eng::Scene::createWith(eng::createNode<View11_JigsawFindObject>());
}

View11_JigsawFindObject::View11_JigsawFindObject() : ActivityFrame(kFrameRow) {}

void View11_JigsawFindObject::drawRound() {
    // Entry 0 serves both the silhouette and piece 0; entries 1 and 2 become the other pieces.
    objectOrder = shuffledOrder(kObjects);
    slotOrder = shuffledOrder(kPieces);
}

void View11_JigsawFindObject::buildPlayArea() {
    using namespace eng::act;
    const int asked = objectOrder[0];
    silhouette = addChild(eng::Sprite::create(numbered(kPicture, asked)));
    silhouette->setAnchorPoint(kStandOnBottom);
    silhouette->setPosition(DesignX(kSilhouettePlace.x), DesignY(kSilhouettePlace.y));
    // This is the ordinary coloured picture tinted black at once, so touchEnded can bring its
    // colours back by tinting it white.
    silhouette->runAction(tintTo(0, eng::Color3B::black()));
    silhouette->setTag(asked);

    for (size_t i = 0; i < kSlots.size(); ++i) slotPositions[i] = {DesignX(kSlots[i].x), DesignY(kSlots[i].y)};

    for (size_t i = 0; i < pieces.size(); ++i) {
        auto* piece = addChild(eng::Sprite::create(numbered(kPicture, objectOrder[i])));
        // With slotOrder {2, 0, 1}, piece 0, the right one, stands in slot 2 at design x 664.
        piece->setPosition(slotPositions[static_cast<size_t>(slotOrder[i])]);
        piece->setAnchorPoint(kStandOnBottom);
        piece->setScale(kPieceScale);
        piece->setTag(objectOrder[i]);
        pieces[i] = piece;
    }
}

std::string View11_JigsawFindObject::spokenObject() const { return numbered(kVoice, objectOrder[0]); }

// The piece of the silhouette's object dragged onto it; a solved piece is out of reach.
RoundAnswer View11_JigsawFindObject::answer() const {
    RoundAnswer answer;
    for (const eng::Sprite* piece : pieces) {
        // Exact comparison works because touchEnded assigns this very constant.
        if (piece->getPosition() == kAway) continue;
        const AnswerMove move{piece, silhouette};
        if (piece->getTag() == silhouette->getTag()) answer.right = move;
        else answer.wrong.push_back(move);
    }
    return answer;
}

// slotOrder leads from piece to slot, so each slot searches for its piece: {2, 0, 1} lists pieces
// 1, 2, 0.
std::vector<FocusItem> View11_JigsawFindObject::focusItems() const {
    std::vector<FocusItem> items;
    for (size_t slot = 0; slot < kSlots.size(); ++slot) {
        for (size_t i = 0; i < pieces.size(); ++i)
            if (static_cast<size_t>(slotOrder[i]) == slot && pieces[i]->getPosition() != kAway)
                items.push_back({pieces[i], {silhouette}});
    }
    return items;
}

void View11_JigsawFindObject::touchBegan(eng::Vec2 at) {
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i]->getBoundingBox().containsPoint(at)) continue;
        TapSound();
        // A piece caught on its way home stops gliding, or the glide would pull it from the finger.
        pieces[i]->stopAllActions();
        isDragging = true;
        // Keeps its value after the drag, so it counts only while isDragging is set.
        draggedPiece = static_cast<int>(i);
        return;
    }
}

void View11_JigsawFindObject::touchMoved(eng::Vec2 at) {
    if (isDragging) pieces[static_cast<size_t>(draggedPiece)]->setPosition(at);
}

void View11_JigsawFindObject::touchEnded(eng::Vec2) {
    using namespace eng::act;
    if (!isDragging) return;
    isDragging = false;
    eng::Sprite& piece = *pieces[static_cast<size_t>(draggedPiece)];
    // Overlapping boxes are enough; the finger itself need not be on the silhouette.
    const bool onSilhouette = piece.getBoundingBox().intersectsRect(silhouette->getBoundingBox());
    if (!onSilhouette || piece.getTag() != silhouette->getTag()) {
        // The way home goes from piece to slot to position; a wrong piece dropped on the
        // silhouette takes it too, without a sound.
        piece.runAction(easeBackIn(moveTo(kGlideBack, slotPositions[static_cast<size_t>(slotOrder[static_cast<size_t>(draggedPiece)])])));
        return;
    }
    playOnce(spokenObject());
    panel->Appretiation();
    panel->ParticleShow(silhouette->getPosition(), false);
    // Parked before the hop starts, so the piece neither covers the silhouette nor can be picked
    // up again.
    piece.setPosition(kAway);
    // Hop and tint run together for 0.5 s, and the next round is called when both are done.
    silhouette->runAction(sequence(spawn(jumpBy(kHop, {0, 0}, kHopHeight, 1), tintTo(kHop, eng::Color3B::white())),
                                   call([] { nextRound(&View11_JigsawFindObject::scene); })));
}
