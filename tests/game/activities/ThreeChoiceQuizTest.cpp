// Activities 3 and 7: three buttons in shuffled slots, the right one tagged 1; a right button,
// a wrong one, a tap on nothing, the blink every 5 s; then what each does on its own.

#include <set>

#include "activities/View3_SelectObjects.h"
#include "activities/View7_SelectTheColor.h"
#include "app/WordLists.h"
#include "eng/ParticleSystem.h"
#include "frame/ActivityFrame.h"
#include "frame/Feedback.h"
#include "frame/RoundFixture.h"
#include "activities/RewardProbe.h"

namespace test {
namespace {

// Runs the same scenes of tap, wait and check against two activities, then checks each one's own
// entrance and layout. The fixture finds buttons, words and emitters in the running round by file
// name and tag, taps them at their layer positions and moves the engine clock to fixed moments.
// Times are mostly tested in pairs, just before and just after an expected change. The shared
// tests set IsComputerCome before showing the scene, so their times leave the computer's entrance
// out; the View3 and View7 tests do not set it and watch the first round of a run. Nodes are
// looked up again for every new round.
struct ThreeChoice {
    const char* name;
    SceneFactory scene;
    const char* buttonFile;  // numbered by the choice
    int choices;
    const char* subjectFile;  // the subject's picture; none: the asked word of Objname1
    std::function<std::string(int asked)> voice;
    eng::Color3B blink;
    double grownBy;        // in a round after the computer's entrance
    double inputBackAfter; // a wrong button
    double wobbleEnds;
    int bannersPerRound;
};

void PrintTo(const ThreeChoice& a, std::ostream* os) { *os << a.name; }

// Sums are left as written to show their steps. The wobble ends at 4 * 0.3 = 1.2 s in View3, the
// moment input returns, but at 2 * 4 * 0.2 = 1.6 s in View7, where input is already back at 1.5 s.
const ThreeChoice kActivities[] = {
    {"View3_SelectObjects", &View3_SelectObjects::scene, "V3_Computer_NormalButton_%d.png", 26, nullptr,
     [](int k) { return numbered("V1_Vocal_%d.mp3", k); }, {150, 150, 150}, 1.0 + 0.9, 1.2, 4 * 0.3, 1},
    {"View7_SelectTheColor", &View7_SelectTheColor::scene, "V7_Computer_NormalButton_%d.png", 15,
     "V7_Computer_Object_", [](int c) { return numbered("V7_Vocal_Color_%d.mp3", c + 1); }, {200, 0, 0}, 2.0 + 0.9,
     1.5, 2 * 4 * 0.2, 0},
};

constexpr std::array<eng::Vec2, 3> kSlots{{{322, 254}, {510, 254}, {694, 254}}};

class ThreeChoiceFixture : public RoundTest {
protected:
    // The loader's size has to be set before the scene is shown, because the taps between buttons
    // count on buttons of 170 x 140.
    void start(SceneFactory scene) {
        h.loader->width = 170;  // the buttons as baked
        h.loader->height = 140;
        h.show(scene());
    }
    // Cuts the pattern at its "%d" and compares the rest as a prefix, so every numbered button
    // matches. The result follows the order of the round's children, which says nothing about the
    // slots.
    std::vector<eng::Sprite*> buttons(std::string_view file) {
        const std::string prefix(file.substr(0, file.find("%d")));
        std::vector<eng::Sprite*> out;
        for (const auto& child : round().getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(child.get()); s && s->getFileName().starts_with(prefix))
                out.push_back(s);
        return out;
    }
    // With right false this gives the first button whose tag is not 1, so one of the two wrong
    // ones. It throws when none fits, since a reference cannot be empty.
    eng::Sprite& tagged(std::string_view file, bool right) {
        for (auto* b : buttons(file))
            if ((b->getTag() == 1) == right) return *b;
        throw std::runtime_error("no such button");
    }
    int praises() const { return test::praisesHeard(*h.audio); }
    // Looks only at direct children of the setting panels, where the completion particles hang,
    // and gives null when no emitter has that file.
    eng::ParticleSystem* panelEmitter(const std::string& file) {
        for (const auto& n : round().getChildren())
            if (auto* panel = dynamic_cast<SettingPanel*>(n.get()))
                for (const auto& c : panel->getChildren())
                    if (auto* p = dynamic_cast<eng::ParticleSystem*>(c.get()); p && p->getFileName() == file) return p;
        return nullptr;
    }
};

class ThreeChoiceTest : public ThreeChoiceFixture, public ::testing::WithParamInterface<ThreeChoice> {
protected:
    void start() {
        // Has to come before the scene is shown: grownBy holds only for a round that skips the
        // entrance.
        IsComputerCome = true;  // as after the first round of a run
        ThreeChoiceFixture::start(GetParam().scene);
    }
    std::vector<eng::Sprite*> buttons() { return ThreeChoiceFixture::buttons(GetParam().buttonFile); }
    eng::Sprite& right() { return tagged(GetParam().buttonFile, true); }
    eng::Sprite& wrong() { return tagged(GetParam().buttonFile, false); }
    // The choice is drawn by the scene, so the test reads it back from the right button's file
    // name.
    int asked() { return numberIn(right().getFileName()); }
    // The node that flashes and shakes: a picture in View7, the word's label in View3. The label
    // is found by its text, which needs the asked choice first.
    eng::Node& subject() {
        if (GetParam().subjectFile) return must(sprite(GetParam().subjectFile));
        return must(label(Objname1[size_t(asked())]));
    }
    void tapButton(eng::Sprite& b) { tapLayer(b.getPosition()); }
};

TEST_P(ThreeChoiceTest, TheRightButtonRewardsAndMovesOnWithInputLockedUntilTheNextRound) {
    start();
    h.advanceTo(GetParam().grownBy);
    const int k = asked();
    eng::Node& flashed = subject();
    tapButton(right());
    // Read after the tap, so the offsets below count from a tap already handled.
    const double t0 = h.engine.gameTime();
    EXPECT_EQ(count("tap button.mp3"), 1);
    EXPECT_EQ(count(GetParam().voice(k)), 1);
    EXPECT_NE(panelEmitter("ToolCompleteParticle.plist"), nullptr);
    EXPECT_FALSE(inputOn());
    h.advanceTo(t0 + 0.3);
    EXPECT_EQ(flashed.getColor(), (eng::Color3B{0, 255, 0}));
    h.advanceTo(t0 + 0.45);
    EXPECT_EQ(praises(), 0);
    // The panel is locked too, not just the three buttons: this tap must stay silent.
    tapLayer({-72, 695});  // the level button
    EXPECT_EQ(count("other button.mp3"), 0);
    // Together with the check at 0.45 s this pins the praise to about half a second after the tap.
    h.advanceTo(t0 + 0.52);
    EXPECT_EQ(praises(), 1);
    // The grow without its pause: the next round comes 0.8 s after the tap.
    h.advanceTo(t0 + 0.78);
    EXPECT_EQ(rounds(GetParam().name), 1);
    EXPECT_FALSE(inputOn());
    h.advanceTo(t0 + 0.82);
    EXPECT_EQ(rounds(GetParam().name), 2);
    EXPECT_TRUE(inputOn());
    // The exact total also shows that the tap on the locked level button added no sound later on.
    EXPECT_EQ(h.audio->effects.size(), 3u);  // tap, voice, praise
}

TEST_P(ThreeChoiceTest, AWrongButtonFlashesRedShakesAndLocksForAWhile) {
    start();
    h.advanceTo(GetParam().grownBy);
    eng::Node& shaken = subject();
    // The swell is measured from the subject's own scale, because View3 shows some words at 0.7
    // and not at 1.
    const float scale = shaken.getScale();
    tapButton(wrong());
    const double t0 = h.engine.gameTime();
    EXPECT_EQ(h.audio->effectFiles(), std::vector<std::string>{"tap button.mp3"});
    EXPECT_FALSE(inputOn());
    h.advanceTo(t0 + 0.3);
    EXPECT_EQ(shaken.getColor(), (eng::Color3B{255, 0, 0}));
    EXPECT_NE(shaken.getRotation(), 0);
    tapButton(right());  // dropped while locked
    h.advanceTo(t0 + 0.5);
    EXPECT_NEAR(shaken.getScale(), scale + 0.1, 0.01);
    // Input must still be off 0.02 s before the expected time and on 0.02 s after it, so a lock
    // that is too short fails as well as one that is too long.
    h.advanceTo(t0 + GetParam().inputBackAfter - 0.02);
    EXPECT_FALSE(inputOn());
    h.advanceTo(t0 + GetParam().inputBackAfter + 0.02);
    EXPECT_TRUE(inputOn());
    EXPECT_FLOAT_EQ(shaken.getScale(), scale);
    // Still one sound: the right button tapped during the lock was dropped, not kept for later,
    // and a wrong button brings neither voice nor praise.
    EXPECT_EQ(h.audio->effects.size(), 1u);
    // Heard again while the red flash still runs, and answered the same way.
    tapButton(wrong());
    EXPECT_EQ(count("tap button.mp3"), 2);
    EXPECT_FALSE(inputOn());
    EXPECT_EQ(rounds(GetParam().name), 1);
}

TEST_P(ThreeChoiceTest, TheWrongShakeWobblesBackStraight) {
    start();
    h.advanceTo(GetParam().grownBy);
    eng::Node& shaken = subject();
    tapButton(wrong());
    const double t0 = h.engine.gameTime();
    // In View7 this is 1.55 s after the tap, when input is already back but the subject still
    // tilts.
    h.advanceTo(t0 + GetParam().wobbleEnds - 0.05);
    EXPECT_NE(shaken.getRotation(), 0);
    h.advanceTo(t0 + GetParam().wobbleEnds + 0.02);
    EXPECT_NEAR(shaken.getRotation(), 0, 1e-3);
}

TEST_P(ThreeChoiceTest, NothingAnswersBeforeTheButtonsGrowNorBetweenThem) {
    start();
    h.advanceTo(0.5);
    // The slots are tapped where the buttons will stand, long before grownBy, so a button that is
    // there but not yet grown must not answer.
    for (eng::Vec2 slot : kSlots) tapLayer(slot);
    h.advanceTo(GetParam().grownBy);
    // Slots 0 and 1 are 188 apart, so their midpoint lies 94 from each centre, beyond the half
    // width of 85. The point 75 above the middle slot clears the half height of 70 in the same
    // way.
    for (eng::Vec2 gap : {(kSlots[0] + kSlots[1]) / 2, (kSlots[1] + kSlots[2]) / 2, kSlots[1] + eng::Vec2{0, 75},
                          eng::Vec2{120, 120}})
        tapLayer(gap);
    EXPECT_TRUE(h.audio->effects.empty());
    EXPECT_TRUE(inputOn());
    // Full scale shows that the buttons had grown, so the taps were silent because they missed and
    // not because the buttons were still hidden.
    for (auto* b : buttons()) EXPECT_FLOAT_EQ(b->getScale(), 1);
}

// Every choice comes and is spoken by its own voice; three different ones a round, the asked
// one in any of the three slots.
TEST_P(ThreeChoiceTest, EveryChoiceComesInEverySlotAndIsSpokenByItsOwnVoice) {
    start();
    std::set<int> seen;
    std::set<float> rightSlots;
    // Every choice has to be asked at least once, up to 26 of them, so fewer rounds would make a
    // missing one more likely.
    constexpr int kRounds = 150;
    for (int r = 0; r < kRounds; ++r) {
        // From the second pass on the round is already about 1 s old here, since it came 0.8 s
        // into the 1.8 s wait. A View7 button is then tapped about 3.9 s into its round, before
        // the first blink at 5 s.
        const double born = h.engine.gameTime();
        const auto bs = buttons();
        ASSERT_EQ(bs.size(), 3u);
        std::set<int> shown;
        std::set<float> slots;
        for (auto* b : bs) {
            shown.insert(numberIn(b->getFileName()));
            slots.insert(b->getPositionX());
            EXPECT_EQ(b->getPositionY(), 254);
        }
        EXPECT_EQ(shown.size(), 3u);
        // Exact comparison of floats works because the slots are whole numbers; three different
        // values also mean that no two buttons share a slot.
        EXPECT_EQ(slots, (std::set<float>{322, 510, 694}));
        const int k = this->asked();
        seen.insert(k);
        rightSlots.insert(right().getPositionX());
        ASSERT_NO_THROW(subject());  // the subject shows the asked choice

        h.advanceTo(born + GetParam().grownBy);
        // The sound log keeps growing over the rounds, so this round's tap is at index heard and
        // its voice at heard + 1. The assertion on the size guards that index.
        const size_t heard = h.audio->effects.size();
        tapButton(right());
        ASSERT_GE(h.audio->effects.size(), heard + 2);
        EXPECT_EQ(h.audio->effects[heard + 1].file, GetParam().voice(k));
        h.advance(0.8 + 1.0);  // the next round, and the fade nobody hears through
    }
    EXPECT_EQ(seen.size(), size_t(GetParam().choices));
    // The lowest and highest values together with the count leave no gap: 26 different choices
    // from 0 to 25 are all of them.
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), GetParam().choices - 1);
    EXPECT_EQ(rightSlots.size(), 3u);
    // The last right tap brings one more round, so 151 rounds were built: 151 banners in View3 and
    // none in View7.
    EXPECT_EQ(h.ads->banners, (kRounds + 1) * GetParam().bannersPerRound);
}

TEST_P(ThreeChoiceTest, OneButtonBlinksEveryFiveSeconds) {
    start();
    // The pointers can be kept for the whole test, as nothing is tapped and the round stays the
    // same.
    const auto bs = buttons();
    // Counts the buttons that are not plain white and checks that each of these is close to the
    // blink colour. The margin of 12 allows for a sample slightly off the peak: for a red of 200,
    // anything from 188 to 212 passes.
    const auto blinking = [&] {
        int n = 0;
        for (auto* b : bs) {
            const eng::Color3B c = b->getColor();
            if (c == eng::Color3B{255, 255, 255}) continue;
            EXPECT_NEAR(c.r, GetParam().blink.r, 12);
            EXPECT_NEAR(c.g, GetParam().blink.g, 12);
            EXPECT_NEAR(c.b, GetParam().blink.b, 12);
            ++n;
        }
        return n;
    };
    h.advanceTo(4.98);
    EXPECT_EQ(blinking(), 0);
    for (double at : {5.0, 10.0, 15.0}) {
        // A blink is two flashes, sampled at 0.2 s and 0.6 s, and must be over by 0.82 s. The
        // count of 1 also rules out two buttons blinking together.
        h.advanceTo(at + 0.2);
        EXPECT_EQ(blinking(), 1) << at;
        h.advanceTo(at + 0.6);
        EXPECT_EQ(blinking(), 1) << at;  // the second time
        h.advanceTo(at + 0.82);
        EXPECT_EQ(blinking(), 0) << at;
    }
}

// The activity's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(ThreeButtons, ThreeChoiceTest, ::testing::ValuesIn(kActivities),
                         [](const auto& param) { return std::string(param.param.name); });

class View3Test : public ThreeChoiceFixture {
protected:
    static constexpr const char* kButtons = "V3_Computer_NormalButton_%d.png";
    int asked() { return numberIn(tagged(kButtons, true).getFileName()); }
    eng::Label& word() { return must(label(Objname1[size_t(asked())])); }
    // The round can hold another starlight emitter at {512, 384}, so the position tells them
    // apart. The sparkle must therefore never stand at that point itself.
    eng::ParticleSystem& sparkle() {
        for (const auto& child : round().getChildren())
            if (auto* p = dynamic_cast<eng::ParticleSystem*>(child.get());
                p && p->getFileName() == "starlight.plist" && p->getPosition() != eng::Vec2{512, 384})
                return *p;
        throw std::runtime_error("no sparkle");
    }
};

// The computer never comes in here: it stands in place and the first round of a run leaves
// the entrance to the next activity that has it.
TEST_F(View3Test, TheWordDropsOntoTheComputerAtOneSecondWithTheComputerInPlace) {
    start(&View3_SelectObjects::scene);
    EXPECT_EQ(h.ads->banners, 1);
    eng::Label& w = word();
    EXPECT_EQ(w.getFontSize(), 110);
    EXPECT_EQ(w.getPosition(), (eng::Vec2{500, 545 + 700}));
    EXPECT_EQ(sparkle().getPosition(), (eng::Vec2{500, 545 + 700}));
    EXPECT_FALSE(sparkle().isActive());
    EXPECT_EQ(must(spriteNamed("Common_Computer.png")).getPosition(), (eng::Vec2{510, 437}));
    // The drop starts at 1 s and is over half a second later, 700 down from 1245 to 545.
    h.advanceTo(1.52);
    EXPECT_NEAR(w.getPositionY(), 545, 0.01);
    EXPECT_FALSE(IsComputerCome);
}

// Plays rounds until two of the three long words have come, then answers the last one to see its
// scale swell and return.
TEST_F(View3Test, TheLongWordsAreSmallerAndGrowFromTheirOwnScale) {
    start(&View3_SelectObjects::scene);
    std::set<int> longSeen;
    for (int r = 0; r < 200 && longSeen.size() < 2; ++r) {
        const int k = asked();
        const bool isLong = k == 8 || k == 22 || k == 23;
        EXPECT_FLOAT_EQ(word().getScale(), isLong ? 0.7f : 1.f) << Objname1[size_t(k)];
        if (isLong) longSeen.insert(k);
        // No new round is started once the second long word is found, so the loop ends with a long
        // word on show for the tap below.
        if (longSeen.size() < 2) {
            nextRound(&View3_SelectObjects::scene);
            h.advance(1.1);
        }
    }
    ASSERT_EQ(longSeen.size(), 2u);

    // Lets the buttons grow before the tap; with the 1.1 s from the loop the round is about 3.1 s
    // old.
    h.advance(2);
    eng::Label& w = word();
    tapLayer(tagged(kButtons, true).getPosition());
    const double t0 = h.engine.gameTime();
    EXPECT_TRUE(sparkle().isActive());
    h.advanceTo(t0 + 0.5);
    // The swell adds 0.25 to the word's own 0.7 and then returns to 0.7, not to 1.
    EXPECT_NEAR(w.getScale(), 0.95, 0.01);
    h.advanceTo(t0 + 0.79);
    EXPECT_NEAR(w.getScale(), 0.7, 0.01);
}

class View7Test : public ThreeChoiceFixture {
protected:
    static constexpr const char* kButtons = "V7_Computer_NormalButton_%d.png";
    eng::Sprite& object() { return must(sprite("V7_Computer_Object_")); }
    // Compares with exactly 0, so growth that has begun even slightly counts as shown.
    void expectHidden() {
        for (auto* b : buttons(kButtons)) EXPECT_EQ(b->getScale(), 0);
        EXPECT_EQ(object().getScale(), 0);
    }
    void expectShown() {
        for (auto* b : buttons(kButtons)) EXPECT_FLOAT_EQ(b->getScale(), 1);
        EXPECT_FLOAT_EQ(object().getScale(), 1);
    }
};

TEST_F(View7Test, TheObjectShowsTheAskedColourStandingOnItsBottomEdgeWithAGlowBehind) {
    start(&View7_SelectTheColor::scene);
    eng::Sprite& o = object();
    EXPECT_EQ(numberIn(o.getFileName()), numberIn(tagged(kButtons, true).getFileName()));
    EXPECT_EQ(o.getPosition(), (eng::Vec2{495, 455}));
    EXPECT_EQ(o.getAnchorPoint(), (eng::Vec2{0.5f, 0}));
    // Asserted and not just expected, because the next line takes the first child.
    ASSERT_EQ(o.getChildren().size(), 1u);
    auto* glow = dynamic_cast<eng::ParticleSystem*>(o.getChildren().front().get());
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->getFileName(), "AttractionParticle.plist");
    EXPECT_EQ(glow->getLocalZOrder(), -1);
    EXPECT_EQ(glow->getPosition(), (eng::Vec2{85, 70}));  // the middle of the 170 x 140 stand-in
    EXPECT_EQ(glow->getPositionType(), eng::ParticleSystem::PositionType::Grouped);
    EXPECT_EQ(h.ads->banners, 0);
}

TEST_F(View7Test, TheFirstRoundWaitsForTheComputerThenLaterRoundsShowAtTwoSeconds) {
    start(&View7_SelectTheColor::scene);
    // The computer waits 1000 to the right of its place, and the round shows nothing until it has
    // arrived.
    EXPECT_EQ(must(spriteNamed("Common_Computer.png")).getPosition(), (eng::Vec2{1510, 437}));
    h.advanceTo(2.98);
    expectHidden();
    // The growth takes 0.6 + 0.3 = 0.9 s in both rounds; only its start moves, from 3 s in the
    // first to 2 s in the later one.
    h.advanceTo(3.0 + 0.6 + 0.3 + 0.02);
    expectShown();
    EXPECT_TRUE(IsComputerCome);

    nextRound(&View7_SelectTheColor::scene);
    const double born = h.engine.gameTime();
    EXPECT_EQ(must(spriteNamed("Common_Computer.png")).getPosition(), (eng::Vec2{510, 437}));
    h.advanceTo(born + 1.98);
    expectHidden();
    h.advanceTo(born + 2.92);
    expectShown();
}

}  // namespace
}  // namespace test
