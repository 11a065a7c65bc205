// Activity 11: the silhouette, the three pieces, and drops that are right, wrong or beside it.

#include <set>
#include <stdexcept>
#include <string>

#include "activities/View11_JigsawFindObject.h"
#include "frame/ActivityFrame.h"
#include "frame/RoundFixture.h"
#include "activities/RewardProbe.h"

namespace test {
namespace {

// The 180 matches the image height start() gives the loader and 0.7 is the scale of a piece, so a
// piece stands 126 units tall. Grabs aim at half of it, 63, and the edge cases work from the full
// 126.
constexpr float kPieceHeight = 180 * 0.7f;

// The sprite pointers are borrowed from the running round and hold only for that round. Call
// start() before any piece is used, and collect() again once another round has come.
class View11Test : public RoundTest {
protected:
    // The image size has to be set before the scene is built, since sprites take their size from
    // the loader. A failed ASSERT only leaves the helper it stands in, so callers wrap start() and
    // collect() in ASSERT_NO_FATAL_FAILURE.
    void start() {
        h.loader->width = 170;
        h.loader->height = 180;
        h.show(View11_JigsawFindObject::scene());
        ASSERT_NO_FATAL_FAILURE(collect());
    }
    // The silhouette is the first object picture of the round, the pieces the next three.
    void collect() {
        std::vector<eng::Sprite*> found;
        // The order of the children is what tells the silhouette from the pieces, as all four
        // files share one prefix.
        for (const auto& child : round().getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(child.get()); s && s->getFileName().starts_with("V1_Object_"))
                found.push_back(s);
        ASSERT_EQ(found.size(), 4u);
        silhouette = found[0];
        pieces.assign(found.begin() + 1, found.end());
    }
    // A round the activity got wrong fails the case that looks at it, not the whole binary.
    int asked() const { return numberIn(must(silhouette).getFileName()); }
    eng::Sprite& piece(int i) {
        // The sign is checked before the cast, because -1 turned into size_t would become a huge
        // index.
        if (i < 0 || size_t(i) >= pieces.size()) throw std::out_of_range("no piece " + std::to_string(i));
        return must(pieces[size_t(i)]);
    }
    int rightPiece() {
        // The tag of a piece is compared with the number in the silhouette's file name: for
        // V1_Object_7.png the piece tagged 7 is right.
        for (int i = 0; i < 3; ++i)
            if (piece(i).getTag() == asked()) return i;
        throw std::runtime_error("no piece shows the object asked");
    }
    // Steps to the next index and wraps round, so 2 gives 0. The three objects differ, hence the
    // neighbour is never the right one.
    int wrongPiece() { return (rightPiece() + 1) % 3; }
    // Grabs piece i halfway up, moves it to `to` (layer coordinates) and lets go there.
    void drag(int i, eng::Vec2 to) {
        // A piece's position is its bottom middle, so the finger goes down 63 above it, inside the
        // picture. The first move puts that bottom middle on the finger, which is why `to` needs
        // no such offset.
        const eng::Vec2 grab = onScreen(piece(i).getPosition() + eng::Vec2{0, kPieceHeight / 2});
        const eng::Vec2 drop = onScreen(to);
        h.down(grab.x, grab.y);
        h.move(drop.x, drop.y);
        h.up(drop.x, drop.y);
    }
    int praises() const { return praisesHeard(*h.audio); }
    std::vector<eng::Vec2> bursts() { return completionBursts(round()); }
    eng::Sprite* silhouette = nullptr;
    std::vector<eng::Sprite*> pieces;
};

TEST_F(View11Test, ABlackSilhouetteAboveThreeDifferentPiecesInTheThreeSlots) {
    ASSERT_NO_FATAL_FAILURE(start());
    h.frame();  // the instant tint runs in the first frame
    EXPECT_EQ(silhouette->getColor(), eng::Color3B::black());
    EXPECT_EQ(silhouette->getTag(), asked());
    EXPECT_EQ(silhouette->getPosition(), (eng::Vec2{501, 502}));
    EXPECT_EQ(silhouette->getAnchorPoint(), (eng::Vec2{0.5f, 0}));
    std::set<int> objects;
    std::set<float> slots;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(piece(i).getTag(), numberIn(piece(i).getFileName()));
        EXPECT_FLOAT_EQ(piece(i).getScale(), 0.7f);
        EXPECT_EQ(piece(i).getPositionY(), 204);
        EXPECT_EQ(piece(i).getColor(), eng::Color3B::white());
        objects.insert(piece(i).getTag());
        slots.insert(piece(i).getPositionX());
    }
    EXPECT_EQ(objects.size(), 3u);
    EXPECT_EQ(slots, (std::set<float>{329, 505, 664}));
    // The right piece comes first among the children whatever slot it gets, so only its x tells
    // where it was placed.
    EXPECT_EQ(piece(0).getTag(), asked());
    for (int i = 1; i <= 4; ++i) EXPECT_FLOAT_EQ(must(sprite(numbered("Common_Obj_%d", i))).getScale(), 1);
    EXPECT_EQ(must(sprite("Common_Computer")).getPosition(), (eng::Vec2{510, 437}));
}

TEST_F(View11Test, TheDrawsUseObjectsZeroToTwentyThreeAndEverySlotForTheRightPiece) {
    std::set<int> objects;
    std::set<float> rightSlots;
    // 300 rounds of three pieces make 900 draws, about 37 for each of the 24 objects if they are
    // even, so one left out by chance is very unlikely.
    for (int r = 0; r < 300; ++r) {
        ASSERT_NO_FATAL_FAILURE(start());
        for (int i = 0; i < 3; ++i) objects.insert(piece(i).getTag());
        rightSlots.insert(piece(rightPiece()).getPositionX());
    }
    // The set is sorted: a smallest of 0, a largest of 23 and a size of 24 together leave no gap
    // between.
    EXPECT_EQ(*objects.begin(), 0);
    EXPECT_EQ(*objects.rbegin(), 23);
    EXPECT_EQ(objects.size(), 24u);
    EXPECT_EQ(rightSlots.size(), 3u);
}

TEST_F(View11Test, TheRightPieceOnTheSilhouetteSpeaksPraisesAndMovesOn) {
    ASSERT_NO_FATAL_FAILURE(start());
    h.advance(0.5);
    const int right = rightPiece();
    drag(right, {501, 450});
    const double t0 = h.engine.gameTime();  // the frame that heard the drop
    EXPECT_EQ(count("tap button.mp3"), 1);
    EXPECT_EQ(count(numbered("V1_Vocal_%d.mp3", asked())), 1);
    EXPECT_EQ(praises(), 1);  // at once, with no delay
    ASSERT_EQ(bursts().size(), 1u);
    EXPECT_EQ(bursts().front(), (eng::Vec2{501, 502}));
    // The solved piece is parked far outside the layer instead of being removed, so its pointer
    // can still be read here.
    EXPECT_EQ(piece(right).getPosition(), (eng::Vec2{100000, 100000}));
    EXPECT_TRUE(inputOn());
    // Halfway through, the silhouette is above its resting height and on its way from black to
    // white.
    h.advanceTo(t0 + 0.25);
    EXPECT_GT(silhouette->getPositionY(), 502);
    EXPECT_GT(silhouette->getColor().r, 100);
    // The checks at 0.48 s and 0.52 s close in on the change of round, half a second after the
    // drop.
    h.advanceTo(t0 + 0.48);
    EXPECT_EQ(rounds("View11_JigsawFindObject"), 1);
    h.advanceTo(t0 + 0.52);
    // collect() has not run again, so this is still the first round's silhouette, now white and
    // back at its height.
    EXPECT_EQ(silhouette->getColor(), eng::Color3B::white());
    EXPECT_NEAR(silhouette->getPositionY(), 502, 0.01);
    EXPECT_EQ(rounds("View11_JigsawFindObject"), 2);
    EXPECT_EQ(h.audio->effects.size(), 3u);  // tap, voice, praise
}

TEST_F(View11Test, AfterTheRightDropTheOthersStillMoveAndTheSolvedPieceIsOutOfReach) {
    ASSERT_NO_FATAL_FAILURE(start());
    const int right = rightPiece();
    // The slot has to be noted before the drag, since the right drop sends the piece away from it.
    const eng::Vec2 solvedSlot = piece(right).getPosition();
    drag(right, {501, 450});
    const int wrong = wrongPiece();
    const eng::Vec2 home = piece(wrong).getPosition();
    drag(wrong, {501, 450});
    EXPECT_EQ(count("tap button.mp3"), 2);
    // 0.31 s covers the 0.3 s glide home and still ends before the next round comes at half a
    // second.
    h.advance(0.31);
    EXPECT_EQ(piece(wrong).getPosition(), home);
    tapLayer(solvedSlot + eng::Vec2{0, 30});
    // The count stays at 2, one for each grab: the tap on the emptied slot meets no piece.
    EXPECT_EQ(count("tap button.mp3"), 2);
}

// One drop that must not count. `what` also becomes the end of the test's name, so it may hold
// only letters, digits and underscores.
struct Drop {
    const char* what;
    bool rightPiece;
    eng::Vec2 at;  // where the piece's bottom middle is let go
};
// GoogleTest finds this by argument lookup and prints the case's name in place of the raw bytes of
// the struct.
void PrintTo(const Drop& d, std::ostream* os) { *os << d.what; }

class View11MissTest : public View11Test, public ::testing::WithParamInterface<Drop> {};

// Each glides back to its slot in 0.3 s, in silence, and the round goes on.
TEST_P(View11MissTest, GlidesBackSilently) {
    ASSERT_NO_FATAL_FAILURE(start());
    const int i = GetParam().rightPiece ? rightPiece() : wrongPiece();
    const eng::Vec2 home = piece(i).getPosition();
    drag(i, GetParam().at);
    // The single tap sound comes from the grab; the drop itself adds neither voice nor praise.
    EXPECT_EQ(h.audio->effectFiles(), std::vector<std::string>{"tap button.mp3"});
    h.advance(0.15);
    EXPECT_NE(piece(i).getPosition(), home);
    h.advance(0.16);
    EXPECT_EQ(piece(i).getPosition(), home);
    EXPECT_EQ(silhouette->getColor(), eng::Color3B::black());
    // Two seconds is well past the half second in which a right drop would have brought the next
    // round.
    h.advance(2);
    EXPECT_EQ(rounds("View11_JigsawFindObject"), 1);
}

// The last case lets go at 502 - 126 - 1 = 375, so the top of the piece is at 501, one unit short
// of the silhouette's bottom at 502.
INSTANTIATE_TEST_SUITE_P(Drops, View11MissTest,
                         ::testing::Values(Drop{"WrongPieceOnTheSilhouette", false, {501, 450}},
                                           Drop{"RightPieceBesideIt", true, {200, 600}},
                                           Drop{"RightPieceJustBelowIt", true, {501, 502 - kPieceHeight - 1}}),
                         [](const auto& p) { return std::string(p.param.what); });

// A piece caught again while it glides home follows the finger, and its drop is judged
// where the finger lets go.
TEST_F(View11Test, APieceCaughtOnItsWayBackFollowsTheFinger) {
    ASSERT_NO_FATAL_FAILURE(start());
    const int i = rightPiece();
    drag(i, {200, 600});
    h.advance(0.1);
    // The piece is 0.1 s into its 0.3 s glide, so the grab point is worked out from where it is
    // now.
    const eng::Vec2 grab = onScreen(piece(i).getPosition() + eng::Vec2{0, kPieceHeight / 2});
    h.down(grab.x, grab.y);
    const eng::Vec2 over = onScreen({501, 450});
    h.move(over.x, over.y);
    // The finger rests for longer than the 0.2 s left of the glide. Had the glide gone on under
    // the finger, the piece would be back in its slot by now.
    h.advance(0.3);
    EXPECT_EQ(piece(i).getPosition(), (eng::Vec2{501, 450}));
    h.up(over.x, over.y);
    EXPECT_EQ(count(numbered("V1_Vocal_%d.mp3", asked())), 1);
}

// The round a right drop brings fades in for a second; a piece grabbed 0.1 s into it follows
// the finger at once, and its drop is judged.
TEST_F(View11Test, ADragStartedEarlyInTheRoundARightDropBroughtFollowsTheFinger) {
    ASSERT_NO_FATAL_FAILURE(start());
    drag(rightPiece(), {501, 450});
    while (rounds("View11_JigsawFindObject") < 2 && h.engine.gameTime() < 5) h.frame();
    ASSERT_EQ(rounds("View11_JigsawFindObject"), 2);
    const double born = h.engine.gameTime();
    // The pointers still lead into the old round until they are collected anew.
    ASSERT_NO_FATAL_FAILURE(collect());
    h.advanceTo(born + 0.1);
    ASSERT_TRUE(h.engine.director().isInTransition());
    const int i = rightPiece();
    const eng::Vec2 grab = onScreen(piece(i).getPosition() + eng::Vec2{0, kPieceHeight / 2});
    h.down(grab.x, grab.y);
    const eng::Vec2 to = onScreen({420, 430});
    h.move(to.x, to.y);
    EXPECT_NEAR(piece(i).getPositionX(), 420, 0.01);
    EXPECT_NEAR(piece(i).getPositionY(), 430, 0.01);
    // The new round may ask for the same object as the first, whose voice has already been heard,
    // so the test looks for one more and not for exactly one.
    const int voiced = count(numbered("V1_Vocal_%d.mp3", asked()));
    const eng::Vec2 over = onScreen({501, 450});
    h.move(over.x, over.y);
    h.up(over.x, over.y);
    EXPECT_EQ(count(numbered("V1_Vocal_%d.mp3", asked())), voiced + 1);
}

TEST_F(View11Test, APieceWhoseBoxJustTouchesTheSilhouetteCountsAsOnIt) {
    ASSERT_NO_FATAL_FAILURE(start());
    // 502 - 126 = 376 puts the top of the piece exactly on the silhouette's bottom edge, and
    // touching is enough. One unit lower is a miss, as the drops above show.
    drag(rightPiece(), {501, 502 - kPieceHeight});
    EXPECT_EQ(count(numbered("V1_Vocal_%d.mp3", asked())), 1);
}

TEST_F(View11Test, APieceGrabbedOffCentreStandsOnTheFingerAtTheFirstMove) {
    ASSERT_NO_FATAL_FAILURE(start());
    // The grab is 40 right of and 100 above the bottom middle, still inside a piece 119 wide and
    // 126 tall. That offset is dropped at the first move: the piece stands at the finger, not 40
    // and 100 away from it.
    const eng::Vec2 grab = onScreen(piece(1).getPosition() + eng::Vec2{40, 100});
    h.down(grab.x, grab.y);
    const eng::Vec2 to = onScreen({400, 420});
    h.move(to.x, to.y);
    EXPECT_NEAR(piece(1).getPositionX(), 400, 0.01);
    EXPECT_NEAR(piece(1).getPositionY(), 420, 0.01);
}

TEST_F(View11Test, ATouchThatBeginsOnEmptySpaceDragsNothing) {
    ASSERT_NO_FATAL_FAILURE(start());
    std::vector<eng::Vec2> homes;
    for (int i = 0; i < 3; ++i) homes.push_back(piece(i).getPosition());
    // The leftmost slot is at 329 and half a piece is 59.5 wide, so x = 120 is clear of them all.
    const eng::Vec2 empty = onScreen({120, 300});
    h.down(empty.x, empty.y);
    for (int i = 0; i < 3; ++i) {
        // Passing 40 above the base of each piece takes the finger right across it, which must not
        // pick it up.
        const eng::Vec2 over = onScreen(homes[size_t(i)] + eng::Vec2{0, 40});
        h.move(over.x, over.y);
    }
    const eng::Vec2 drop = onScreen({501, 450});
    h.up(drop.x, drop.y);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(piece(i).getPosition(), homes[size_t(i)]);
    EXPECT_TRUE(h.audio->effects.empty());
}

}  // namespace
}  // namespace test
