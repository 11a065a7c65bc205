// Activity 13: the two columns, the hint, and lines drawn to the right, the wrong or no partner.

#include <set>

#include "activities/View13_MatchBodyPart.h"
#include "eng/DrawNode.h"
#include "frame/ActivityFrame.h"
#include "frame/RoundFixture.h"
#include "activities/RewardProbe.h"

namespace test {
namespace {

// Indexed by the right button's creation index, not by the order in which pairs are joined.
constexpr eng::Color4B kColours[3]{eng::Color4B::blue(), eng::Color4B::green(), eng::Color4B::red()};

// start() sorts the round's children into left, right and lines, where one index means one pair:
// left[i] is the partner of right[i], and lines[i] is the line drawn from right[i]. The pointers
// are not owned and refer to the round shown last, so they have to be collected again after each
// new scene.
class View13Test : public RoundTest {
protected:
    void start() {
        h.loader->width = 150;
        h.loader->height = 150;
        h.show(View13_MatchBodyPart::scene());
        // One test calls start() 200 times. With the old entries left in, left would already hold
        // three, so every button of the new round would land in right.
        left.clear();
        right.clear();
        lines.clear();
        hand = nullptr;
        for (const auto& child : round().getChildren()) {
            // Both columns use the same button picture, so only the order of the children tells
            // them apart: the first three go left and later ones go right.
            if (auto* s = dynamic_cast<eng::Sprite*>(child.get()); s && s->getFileName() == "v13_round_button.png")
                (left.size() < 3 ? left : right).push_back(s);
            if (auto* s = dynamic_cast<eng::Sprite*>(child.get());
                s && s->getFileName() == "common_hand_indi.png" && s->getLocalZOrder() == 0)
                hand = s;
            if (auto* d = dynamic_cast<eng::DrawNode*>(child.get())) lines.push_back(d);
        }
        ASSERT_EQ(left.size(), 3u);
        ASSERT_EQ(right.size(), 3u);
        ASSERT_EQ(lines.size(), 3u);
        ASSERT_NE(hand, nullptr);
    }
    // The part picture is the button's first child. Its number identifies the pair, while the
    // button's own file name is the same for all six.
    static int partNumber(const eng::Sprite& button) {
        return numberIn(static_cast<const eng::Sprite&>(*button.getChildren().front()).getFileName());
    }
    void down(eng::Vec2 layerPoint) {
        const eng::Vec2 p = onScreen(layerPoint);
        h.down(p.x, p.y);
    }
    void move(eng::Vec2 layerPoint) {
        const eng::Vec2 p = onScreen(layerPoint);
        h.move(p.x, p.y);
    }
    void up(eng::Vec2 layerPoint) {
        const eng::Vec2 p = onScreen(layerPoint);
        h.up(p.x, p.y);
    }
    // From right button `from` to left button `to`, lifting the finger there.
    void join(int from, int to) {
        down(right[size_t(from)]->getPosition());
        // Stopping halfway makes the drag two moves, so the match comes on the second one, while
        // the finger is still down.
        move((right[size_t(from)]->getPosition() + left[size_t(to)]->getPosition()) / 2);
        move(left[size_t(to)]->getPosition());
        up(left[size_t(to)]->getPosition());
    }
    int praises() const { return praisesHeard(*h.audio); }
    std::vector<eng::Vec2> bursts() { return completionBursts(round()); }
    std::vector<eng::Sprite*> left, right;
    std::vector<eng::DrawNode*> lines;
    eng::Sprite* hand = nullptr;
};

TEST_F(View13Test, TheLeftColumnInOrderTheRightShuffledAndTheButtonsGrowInAfterOneSecond) {
    start();
    const eng::Vec2 leftPlaces[3]{{216, 530}, {216, 357}, {216, 177}};
    std::set<float> rightRows;
    for (size_t i = 0; i < 3; ++i) {
        // The tag is the row index, 0 to 2, and not the number of the body part.
        EXPECT_EQ(left[i]->getTag(), int(i));
        EXPECT_EQ(left[i]->getPosition(), leftPlaces[i]);
        EXPECT_EQ(right[i]->getPositionX(), 762);
        rightRows.insert(right[i]->getPositionY());
        // Partners share an index even though the right column is shuffled, because only the row
        // of right[i] varies. This is what lets join(i, i) mean a correct pair.
        EXPECT_EQ(partNumber(*right[i]), partNumber(*left[i]));
        EXPECT_EQ(static_cast<const eng::Sprite&>(*left[i]->getChildren().front()).getFileName(),
                  numbered("v13_Left_Part_%d.png", partNumber(*left[i])));
        EXPECT_EQ(static_cast<const eng::Sprite&>(*right[i]->getChildren().front()).getFileName(),
                  numbered("v13_Right_Part_%d.png", partNumber(*left[i])));
        EXPECT_EQ(left[i]->getChildren().front()->getPosition(), (eng::Vec2{75, 75}));
        // Buttons start at scale 0, which is why the tap before the reveal finds nothing and makes
        // no sound.
        EXPECT_FLOAT_EQ(left[i]->getScale(), 0);
    }
    EXPECT_EQ(rightRows, (std::set<float>{530, 357, 177}));
    EXPECT_EQ(std::set<int>({partNumber(*left[0]), partNumber(*left[1]), partNumber(*left[2])}).size(), 3u);
    EXPECT_EQ(must(spriteNamed("Lvl_13_BG.png")).getScaleX(), 1.25f);
    EXPECT_EQ(sprite("Common_Computer"), nullptr);

    // Too small to touch before the reveal.
    tapLayer(right[0]->getPosition());
    EXPECT_TRUE(h.audio->effects.empty());
    h.advanceTo(1.35);
    // The buttons grow in one after another: at 1.35 s the first is at full size while the third
    // is still growing.
    EXPECT_FLOAT_EQ(left[0]->getScale(), 1);
    EXPECT_LT(left[2]->getScale(), 1);
    h.advanceTo(1.45);
    // Together with the check at 1.55 s, this pins the hand's appearance to a window of 0.1 s
    // around 1.5 s.
    EXPECT_FALSE(hand->isVisible());
    h.advanceTo(1.55);
    EXPECT_FLOAT_EQ(right[2]->getScale(), 1);
    EXPECT_TRUE(hand->isVisible());
    h.advanceTo(2.5);
    // Halfway along its stroke from the first right part to its partner.
    EXPECT_NEAR(hand->getPositionX(), (762 + 216) / 2.0, 10);
    EXPECT_NEAR(hand->getPositionY(), (right[0]->getPositionY() + 530) / 2, 10);
}

TEST_F(View13Test, ThreeJoinedPairsLeaveBlueGreenAndRedLinesAndBringTheNextRound) {
    start();
    h.advanceTo(2);
    double t0 = 0;  // the frame of the latest match
    // Joining out of order shows that colour and line follow the button and not the turn: the
    // first pair joined is index 2 and has to be red.
    for (int i : {2, 0, 1}) {
        join(i, i);
        t0 = h.engine.gameTime() - Harness::kFrame;  // the move before the finger lifted
        ASSERT_EQ(lines[size_t(i)]->getLines().size(), 1u) << i;
        const auto& line = lines[size_t(i)]->getLines().front();
        EXPECT_EQ(line.from, right[size_t(i)]->getPosition());
        EXPECT_EQ(line.to, left[size_t(i)]->getPosition());
        EXPECT_EQ(line.color, kColours[i]);
        EXPECT_EQ(line.width, 5);
        // Opacity 150 marks both ends of a joined pair; buttons still open stay at 255.
        EXPECT_EQ(right[size_t(i)]->getOpacity(), 150);
        EXPECT_EQ(left[size_t(i)]->getOpacity(), 150);
        EXPECT_EQ(bursts().back(), left[size_t(i)]->getPosition());
        h.advanceTo(t0 + 1.02);
        EXPECT_EQ(left[size_t(i)]->getColor(), (eng::Color3B{100, 50, 80}));
    }
    EXPECT_EQ(count("tap button.mp3"), 3);
    EXPECT_EQ(praises(), 3);
    EXPECT_EQ(bursts().size(), 3u);
    // Joining later pairs must neither clear nor redraw the lines of earlier ones.
    for (const auto* l : lines) EXPECT_EQ(l->getLines().size(), 1u);
    // The next round is due 1.5 s after the last match, so there is still one at 1.48 s and a
    // second at 1.52 s.
    h.advanceTo(t0 + 1.48);
    EXPECT_EQ(rounds("View13_MatchBodyPart"), 1);
    h.advanceTo(t0 + 1.52);
    EXPECT_EQ(rounds("View13_MatchBodyPart"), 2);
}

TEST_F(View13Test, TheFirstDragHidesTheHintForTheRestOfTheRound) {
    start();
    h.advanceTo(2);
    ASSERT_TRUE(hand->isVisible());
    down(right[1]->getPosition());
    EXPECT_FALSE(hand->isVisible());
    // Hiding alone would not be enough: an action still running on the hand could show it again
    // later in the round.
    EXPECT_EQ(hand->getNumberOfRunningActions(), 0);
    up(right[1]->getPosition());
    h.advance(5);
    EXPECT_FALSE(hand->isVisible());
}

TEST_F(View13Test, ALineToAWrongPartnerFollowsTheFingerAndVanishesWhenLetGo) {
    start();
    h.advanceTo(2);
    down(right[0]->getPosition());
    move(left[1]->getPosition());
    // The line belongs to the right button that was pressed, so a drag from right[0] shows in
    // lines[0] whichever left button it reaches.
    ASSERT_EQ(lines[0]->getLines().size(), 1u);
    EXPECT_EQ(lines[0]->getLines().front().to, left[1]->getPosition());
    EXPECT_EQ(lines[0]->getLines().front().color, kColours[0]);
    move(left[2]->getPosition());
    EXPECT_EQ(lines[0]->getLines().size(), 1u);  // redrawn, not added to
    EXPECT_EQ(lines[0]->getLines().front().to, left[2]->getPosition());
    // Full opacity on the whole left column shows that passing over two wrong partners joined
    // nothing.
    for (const auto* b : left) EXPECT_EQ(b->getOpacity(), 255);
    up(left[2]->getPosition());
    EXPECT_TRUE(lines[0]->getLines().empty());
    EXPECT_EQ(praises(), 0);
    // The same right part can be dragged again, and joined.
    join(0, 0);
    EXPECT_EQ(right[0]->getOpacity(), 150);
    // One sound for each drag begun: the failed one and the one that joined.
    EXPECT_EQ(count("tap button.mp3"), 2);
}

TEST_F(View13Test, AJoinedRightPartCannotStartAnotherLine) {
    start();
    h.advanceTo(2);
    join(1, 1);
    down(right[1]->getPosition());
    move(left[0]->getPosition());
    up(left[0]->getPosition());
    // Still one sound, so the second press on the joined button was not taken as the start of a
    // drag, and its finished line keeps its end point.
    EXPECT_EQ(count("tap button.mp3"), 1);
    ASSERT_EQ(lines[1]->getLines().size(), 1u);
    EXPECT_EQ(lines[1]->getLines().front().to, left[1]->getPosition());
    EXPECT_TRUE(lines[0]->getLines().empty());
}

TEST_F(View13Test, ThePairsReachEveryPictureAndTheRightColumnEveryOrder) {
    std::set<int> pictures;
    std::set<std::vector<float>> orders;
    // Each round shows 3 of 15 pictures, so with an even draw one given picture is missed 200
    // times with chance 0.8^200, and one given order with (5/6)^200. Both are far too small to
    // fail by luck.
    for (int r = 0; r < 200; ++r) {
        start();
        std::vector<float> rows;
        for (size_t i = 0; i < 3; ++i) {
            pictures.insert(partNumber(*left[i]));
            // Rows are listed by pair index, so each distinct vector is one arrangement of the
            // three rows, and 3! = 6 are possible.
            rows.push_back(right[i]->getPositionY());
        }
        orders.insert(rows);
    }
    EXPECT_EQ(*pictures.begin(), 0);
    EXPECT_EQ(*pictures.rbegin(), 14);
    EXPECT_EQ(pictures.size(), 15u);
    EXPECT_EQ(orders.size(), 6u);
}

}  // namespace
}  // namespace test
