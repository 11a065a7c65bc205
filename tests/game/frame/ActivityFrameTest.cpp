/*
 * Runs the frame through a bare ProbeActivity and watches what it builds from a FrameRow, and
 * when. The row goes in through a static member that the node reads as it is constructed; the
 * harness clock then steps game time to just before and just after the moments that matter.
 * IsComputerCome is a global that outlives a round, so where the computer stands depends on
 * whether an earlier round has brought it in. The wander tests sample positions at leg ends,
 * counting from 3 s with 15 s to a wander and 5 s to a leg.
 */
#include <array>
#include <set>

#include "ProbeActivity.h"
#include "RoundFixture.h"
#include "eng/ParticleSystem.h"
#include "frame/Feedback.h"

namespace test {
namespace {

constexpr FrameRow kFullRow{.playAreaAfter = 2};  // activities 1, 4 and 7

class ActivityFrameTest : public RoundTest {
protected:
    ProbeActivity* start(const FrameRow& row) {
        // Must come before createNode: the constructor hands the row to ActivityFrame, so a later
        // change would not reach this node.
        ProbeActivity::row = row;
        return h.show(eng::createNode<ProbeActivity>());
    }
    // Looks the round up afresh, since nextRound replaces it; null if another kind of layer is
    // running.
    ProbeActivity* running() { return dynamic_cast<ProbeActivity*>(&round()); }
    // Looks at direct children only, and as a set, so two emitters with the same file count as
    // one.
    std::set<std::string> emitters() {
        std::set<std::string> files;
        for (const auto& child : round().getChildren())
            if (auto* p = dynamic_cast<eng::ParticleSystem*>(child.get())) files.insert(p->getFileName());
        return files;
    }
};

TEST_F(ActivityFrameTest, ARoundOpensWithThePanelTheSqueezeAndInputOn) {
    h.engine.events().setEnabled(false);  // as a locked round leaves it
    auto* probe = start(kFullRow);
    EXPECT_TRUE(inputOn());
    EXPECT_TRUE(IsLoadingSceenOpn);
    EXPECT_EQ(probe->thePanel()->getLocalZOrder(), 10);
    EXPECT_FLOAT_EQ(probe->getScaleX(), 0.8f);
    // The background undoes the layer's squeeze: 0.8 * 1.25 = 1, so it is drawn at full width.
    EXPECT_FLOAT_EQ(probe->theBackground()->getScaleX(), 1.25f);
    EXPECT_EQ(probe->theBackground()->getPosition(), (eng::Vec2{512, 384}));
    h.tap(500, 500);
    EXPECT_EQ(probe->touches, 1);
}

struct RowCase {
    const char* name;
    FrameRow row;
    std::set<std::string> emitters;
    bool objects;
    bool computer;
};

TEST_F(ActivityFrameTest, TheDressingFollowsTheRow) {
    const RowCase cases[] = {
        {"full", kFullRow, {"BGParticle.plist", "ButterflyPart.plist", "starlight.plist"}, true, true},
        {"13", {.background = "Lvl_13_BG.png", .butterflies = false, .objects = BackgroundObjects::FullScale,
                .computer = ComputerStand::None},
         {"BGParticle.plist", "starlight.plist"}, true, false},
        {"14", {.butterflies = false, .objects = BackgroundObjects::None, .starlight = false,
                .computer = ComputerStand::InPlace, .wander = false},
         {"BGParticle.plist"}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* probe = start(c.row);
        EXPECT_EQ(probe->theBackground()->getFileName(), c.row.background);
        EXPECT_EQ(emitters(), c.emitters);
        EXPECT_EQ(probe->objects()[0] != nullptr, c.objects);
        EXPECT_EQ(probe->theComputer() != nullptr, c.computer);
        h.advance(20);  // a frame without objects or computer must not trip over them
    }
}

TEST_F(ActivityFrameTest, TheComputerComesInOncePerRunThenStaysInPlace) {
    auto* first = start(kFullRow);
    // 1000 points right of its resting place at 510; squeezed, that is 512 + 998 * 0.8 = 1310.4,
    // beyond the 1024-wide screen.
    EXPECT_FLOAT_EQ(first->theComputer()->getPositionX(), 1510);
    h.advanceTo(1.98);
    EXPECT_FLOAT_EQ(first->theComputer()->getPositionX(), 1510);
    EXPECT_FALSE(IsComputerCome);
    h.advanceTo(2.5);
    // The flag is already up halfway through the entrance, while the play area waits for the
    // computer to arrive at about 3 s.
    EXPECT_TRUE(IsComputerCome);
    EXPECT_EQ(first->reveals, 0);
    h.advanceTo(3.02);
    EXPECT_FLOAT_EQ(first->theComputer()->getPositionX(), 510);
    EXPECT_EQ(first->reveals, 1);

    nextRound(&ProbeActivity::scene);
    auto* second = running();
    ASSERT_NE(second, first);
    EXPECT_FLOAT_EQ(second->theComputer()->getPositionX(), 510);
    // Game time runs on across rounds, so the second round's two seconds are counted from here.
    const double born = h.engine.gameTime();
    h.advanceTo(born + 2.02);
    EXPECT_EQ(second->reveals, 1);  // at once, without an entrance
    EXPECT_FLOAT_EQ(second->theComputer()->getPositionX(), 510);
}

TEST_F(ActivityFrameTest, AComputerAlwaysInPlaceIgnoresTheEntrance) {
    auto* probe = start({.computer = ComputerStand::InPlace, .playAreaAfter = 1});
    EXPECT_FLOAT_EQ(probe->theComputer()->getPositionX(), 510);
    h.advanceTo(1.02);
    EXPECT_EQ(probe->reveals, 1);
    // The flag records an entrance, and this stand makes none.
    EXPECT_FALSE(IsComputerCome);
}

TEST_F(ActivityFrameTest, TheBackgroundObjectsPopInOneAfterAnother) {
    auto* probe = start(kFullRow);
    for (auto* o : probe->objects()) EXPECT_FLOAT_EQ(o->getScale(), 0);
    // Object 1 starts at 2.3 s and needs 0.5 s to grow, so it is full size at 2.82 s. Object 4
    // starts 1.2 s after the 2 s mark, at 3.2 s, and is still at zero then; it is done at 3.7 s.
    h.advanceTo(2.0 + 0.3 + 0.5 + 0.02);
    EXPECT_FLOAT_EQ(probe->objects()[0]->getScale(), 1);
    EXPECT_FLOAT_EQ(probe->objects()[3]->getScale(), 0);
    h.advanceTo(2.0 + 1.2 + 0.5 + 0.02);
    for (auto* o : probe->objects()) EXPECT_FLOAT_EQ(o->getScale(), 1);
}

TEST_F(ActivityFrameTest, TheBackgroundObjectsWanderAndAreHomeEveryFifteenSeconds) {
    constexpr eng::Vec2 kHomes[] = {{103, 557}, {883, 528}, {136, 433}, {876, 420}};
    auto* probe = start({.objects = BackgroundObjects::FullScale, .computer = ComputerStand::InPlace});
    // Home within the one frame of the next wander that has already run.
    auto atHome = [&] {
        bool home = true;
        for (int i = 0; i < 4; ++i) {
            const eng::Vec2 p = probe->objects()[static_cast<size_t>(i)]->getPosition();
            home = home && std::abs(p.x - kHomes[i].x) < 0.5f && std::abs(p.y - kHomes[i].y) < 0.5f;
        }
        return home;
    };
    EXPECT_TRUE(atHome());
    h.advanceTo(8);  // first move over
    EXPECT_FALSE(atHome());
    // Object 2 always climbs 50 points in its first move.
    EXPECT_NEAR(probe->objects()[1]->getPositionY(), 528 + 50, 0.01);
    // Wanders start at 3 s and last 15 s, so they close at 18 s and 33 s. Five seconds later the
    // next one is at the end of its first leg, the furthest point from a turn.
    for (double home : {18.0, 33.0}) {
        h.advanceTo(home + 0.001);
        EXPECT_TRUE(atHome()) << "at " << home << " s";
        h.advanceTo(home + 5);
        EXPECT_FALSE(atHome()) << "a new wander after " << home << " s";
    }
}

TEST_F(ActivityFrameTest, EachLegOfTheWanderStaysInsideItsRange) {
    struct Range {
        float loX, hiX, loY, hiY;
    };
    // Objects 1 and 3 drift one way, 2 and 4 another; the first leg of 2 and 4 always climbs 50.
    constexpr Range kFirst[] = {{-50, 50, -50, 50}, {-50, 50, 50, 50}, {-50, 50, -50, 50}, {-50, 50, 50, 50}};
    // Ranges of the second leg as a displacement from where the first one ended, not from home.
    constexpr Range kSecond[] = {{-20, 50, 20, 50}, {20, 50, -20, 50}, {-20, 50, 20, 50}, {20, 50, -20, 50}};
    // One frame of a 5 s leg is at most a third of a point.
    constexpr float kSlack = 0.5f;
    auto inside = [](eng::Vec2 d, const Range& r) {
        // The slack matters most where a range is a single value: a climb of exactly 50 passes
        // from 49.5 to 50.5.
        return d.x >= r.loX - kSlack && d.x <= r.hiX + kSlack && d.y >= r.loY - kSlack && d.y <= r.hiY + kSlack;
    };
    auto* probe = start({.objects = BackgroundObjects::FullScale, .computer = ComputerStand::InPlace});
    // The legs vary within their ranges, so several wanders are sampled; the last begins at 3 + 15
    // * 5 = 78 s.
    for (int wander = 0; wander < 6; ++wander) {
        const double begun = 3.0 + 15.0 * wander;
        std::array<eng::Vec2, 4> home, mid;
        h.advanceTo(begun);
        for (size_t i = 0; i < 4; ++i) home[i] = probe->objects()[i]->getPosition();
        h.advanceTo(begun + 5);
        for (size_t i = 0; i < 4; ++i) mid[i] = probe->objects()[i]->getPosition();
        h.advanceTo(begun + 10);
        for (size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << "wander " << wander << ", object " << i + 1);
            const eng::Vec2 end = probe->objects()[i]->getPosition();
            EXPECT_TRUE(inside(mid[i] - home[i], kFirst[i])) << (mid[i] - home[i]).x << ", " << (mid[i] - home[i]).y;
            // Measured from mid, so that a wrong first leg does not also fail the second.
            EXPECT_TRUE(inside(end - mid[i], kSecond[i])) << (end - mid[i]).x << ", " << (end - mid[i]).y;
        }
    }
}

}  // namespace
}  // namespace test
