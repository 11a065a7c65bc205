// Every activity tells a child who cannot read what to do: once, when it has come on screen,
// never over the child's own move; and with a parent's setting off, the game sounds as it did
// without it.

#include <algorithm>
#include <vector>

#include "activities/PlayRound.h"
#include "app/Activities.h"
#include "app/Screens.h"
#include "frame/SpokenInstruction.h"

namespace test {
namespace {

const eng::Node* computerOf(Harness& h) {
    eng::Scene* scene = h.engine.director().getRunningScene();
    for (const auto& child : scene->getChildren().front()->getChildren())
        if (auto* s = dynamic_cast<eng::Sprite*>(child.get()); s && s->getFileName() == "Common_Computer.png") return s;
    return nullptr;
}

struct Played {
    std::vector<PlayedEffect> effects;
    std::vector<unsigned> stopped;
    bool computerStillCame = false;  // it was moving when the instruction began
    bool askedAhead = false;         // it was asked to be decoded before it was played
};

// The first round of a run, from the first frame: the entrance, a look, a wrong move, the right
// moves, then the next round.
Played playFirstVisit(int activity, bool instructions) {
    KRO_isIphone5 = true;
    KRO_I5_Width = 44;
    IsComputerCome = false;
    IsInstructionSaid = false;
    SpokenInstructions = instructions;
    Played out;
    Harness h;
    h.loader->width = 56;
    h.loader->height = 50;
    h.engine.director().runWithScene(createActivityScene(activity));
    const std::string name = instructionFile(activity);
    for (int f = 0; f < 6 * 60; ++f) {
        h.frame();
        if (h.audio->count(name) == 1 && out.effects.empty()) {
            const eng::Node* computer = computerOf(h);
            out.computerStillCame = computer && computer->getNumberOfRunningActions() > 0;
            const auto& asked = h.audio->preloaded;
            out.askedAhead = std::find(asked.begin(), asked.end(), name) != asked.end();
            out.effects = h.audio->effects;  // a mark that the moment was seen
        }
    }
    playWrongThenRight(h);
    h.advance(8);  // the next round, which says nothing more
    out.effects = h.audio->effects;
    out.stopped = h.audio->stopped;
    return out;
}

class SpokenInstructionTest : public ::testing::TestWithParam<int> {};

TEST_P(SpokenInstructionTest, SaidOnceAfterTheEntranceAndOffLeavesTheRoundsOwnSounds) {
    const int activity = GetParam();
    const std::string name = instructionFile(activity);
    const Played on = playFirstVisit(activity, true);
    const auto said = std::count_if(on.effects.begin(), on.effects.end(), [&](const auto& e) { return e.file == name; });
    ASSERT_EQ(said, 1) << name;
    EXPECT_FALSE(on.computerStillCame) << "activity " << activity << " spoke while the computer came in";
    EXPECT_TRUE(on.askedAhead) << name << " decoded only when first played";
    for (const auto& e : on.effects) {
        if (e.file != name) {
            EXPECT_EQ(e.file.rfind("Instruction_", 0), std::string::npos) << e.file;
        }
    }

    const Played off = playFirstVisit(activity, false);
    std::vector<std::string> onFiles, offFiles;
    for (const auto& e : on.effects)
        if (e.file != name) onFiles.push_back(e.file + "@" + std::to_string(e.at));
    for (const auto& e : off.effects) offFiles.push_back(e.file + "@" + std::to_string(e.at));
    EXPECT_EQ(onFiles, offFiles) << "activity " << activity << ": the instruction changed the round's own sounds";
}

INSTANTIATE_TEST_SUITE_P(EveryActivity, SpokenInstructionTest, ::testing::Range(1, 15),
                         [](const auto& level) { return "Level" + std::to_string(level.param); });

// Activity 1 with the computer already in place: its keys answer from the first frame.
class InstructionTimingTest : public RoundTest {
protected:
    void SetUp() override {
        SpokenInstructions = true;
        IsComputerCome = true;
        h.loader->width = 56;
        h.loader->height = 50;
    }
    const std::string name = instructionFile(1);
};

TEST_F(InstructionTimingTest, ARightAnswerBeforeItIsDueDefersItToTheNextRound) {
    h.engine.director().runWithScene(createActivityScene(1));
    h.advance(0.5);
    makeMove(h, *answering(h).answer().right);
    h.advance(4);
    EXPECT_EQ(count(name), 0) << "said over the right answer's voice and praise";
    h.advance(6);  // the next round
    EXPECT_EQ(count(name), 1);
}

TEST_F(InstructionTimingTest, TheChildsMoveCutsItShort) {
    h.engine.director().runWithScene(createActivityScene(1));
    h.advance(3.2);
    ASSERT_EQ(count(name), 1);
    const unsigned id = h.audio->effects.back().id;
    makeMove(h, *answering(h).answer().right);
    EXPECT_NE(std::find(h.audio->stopped.begin(), h.audio->stopped.end(), id), h.audio->stopped.end());
}

TEST_F(InstructionTimingTest, SaidAgainOnlyAfterTheLevelScreen) {
    h.engine.director().runWithScene(createActivityScene(1));
    h.advance(4);
    h.show(createActivityScene(1));  // a next round
    h.advance(4);
    EXPECT_EQ(count(name), 1);
    h.show(createLevelScene());
    h.advance(2);
    h.show(createActivityScene(1));
    h.advance(4);
    EXPECT_EQ(count(name), 2);
}

TEST(ActivityNumber, ComesFromTheClassName) {
    EXPECT_EQ(activityNumber("View1_SelectAlphabets"), 1);
    EXPECT_EQ(activityNumber("View14_SelectBodyName"), 14);
    EXPECT_EQ(activityNumber("View15_Unknown"), 0);
    EXPECT_EQ(activityNumber("ProbeActivity"), 0);
    EXPECT_EQ(activityNumber("View_"), 0);
    EXPECT_EQ(activityNumber("View3"), 0);
}

}  // namespace
}  // namespace test
