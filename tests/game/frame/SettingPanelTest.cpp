/*
 * Drives the setting panel both bare and inside a probe activity, through taps, keys and direct
 * calls, and judges it by what the harness records: scenes shown, sounds played or stopped, and
 * ads asked for. Most tests begin with start(), which puts the probe on screen and hands it back
 * so that its panel can be reached. The closing test does without the fixture and tries the back
 * key in all fourteen real activities.
 */
#include <algorithm>

#include "ProbeActivity.h"
#include "app/Activities.h"
#include "RoundFixture.h"
#include "eng/ParticleSystem.h"
#include "frame/SettingPanel.h"

namespace test {
namespace {

class SettingPanelTest : public RoundTest {
protected:
    ProbeActivity* start() {
        auto* probe = h.show(eng::createNode<ProbeActivity>());
        h.advance(0.1);
        return probe;
    }
    // Searches the whole history of scenes, so a screen that was shown and left again is still
    // found.
    bool saw(const std::string& scene) const { return std::find(h.scenes.begin(), h.scenes.end(), scene) != h.scenes.end(); }
};

TEST_F(SettingPanelTest, EveryFourthPanelOfARunAsksForAnAd) {
    // Entry n is the number of ads after panel n + 1: the fourth and the eighth panel each add
    // one.
    constexpr int kAdsAfterPanel[] = {0, 0, 0, 1, 1, 1, 1, 2, 2};
    int made = 0;
    for (int ads : kAdsAfterPanel) {
        h.show(SettingPanel::create());
        ++made;
        EXPECT_EQ(static_cast<int>(h.ads->fullScreen.size()), ads) << "after panel " << made;
    }
    // Nine panels are two full runs of four and one more, so the counter stands at 1.
    EXPECT_EQ(CountPlayAreaForFullAdd, 1);
}

TEST_F(SettingPanelTest, BackKeyGoesStraightToTheLevelScreenWithoutAnAd) {
    start();
    h.key(eng::KeyCode::Back);
    EXPECT_EQ(h.sceneName(), "LevelScreen");
    // The wait would bring out a loading screen or an ad that came late.
    h.advance(6);
    EXPECT_EQ(h.sceneName(), "LevelScreen");
    EXPECT_FALSE(saw("LoadingScreen"));
    EXPECT_TRUE(h.ads->fullScreen.empty());
}

TEST_F(SettingPanelTest, OtherKeysDoNothing) {
    start();
    for (auto key : {eng::KeyCode::A, eng::KeyCode::Backspace, eng::KeyCode::Num5}) h.key(key);
    h.advance(1.2);
    EXPECT_EQ(h.sceneName(), "ProbeActivity");
    EXPECT_TRUE(inputOn());
}

TEST_F(SettingPanelTest, LevelButtonSilencesTheRoundAndLeavesThroughTheLoadingScreen) {
    auto* probe = start();
    // Where the button stands, pulled left for the wide screen, and as the squeeze draws it.
    EXPECT_FLOAT_EQ(probe->thePanel()->levelButton()->getPositionX(), -72);
    // The squeeze takes x = -72 to 512 - 584 * 0.8 = 44.8, which is on the screen although the
    // layer position is not.
    tapLayer({-72, 695});
    EXPECT_EQ(h.audio->stopAllCount, 1);
    EXPECT_EQ(count("other button.mp3"), 1);
    EXPECT_EQ(h.sceneName(), "LoadingScreen");
    h.advance(7);
    EXPECT_EQ(h.sceneName(), "LevelScreen");
    EXPECT_EQ(h.ads->fullScreen.size(), 1u);  // the loading screen's, on the way back
}

TEST_F(SettingPanelTest, AMissedLevelButtonLeavesTheRound) {
    start();
    tapLayer({40, 695});  // just right of the button
    EXPECT_EQ(count("other button.mp3"), 0);
    EXPECT_EQ(h.sceneName(), "ProbeActivity");
}

TEST_F(SettingPanelTest, PraiseCutsOffThePraiseBeforeIt) {
    auto* panel = start()->thePanel();
    panel->Appretiation();
    panel->Appretiation();
    ASSERT_EQ(h.audio->effects.size(), 2u);
    const std::vector<std::string> praises{"fantastic.mp3", "good_02.mp3", "Good_job.mp3", "nice_1.mp3", "perfect_01.mp3"};
    for (const auto& e : h.audio->effects)
        EXPECT_NE(std::find(praises.begin(), praises.end(), e.file), praises.end()) << e.file;
    // The second praise stops the first by its id, so other sounds need not be cut off with it.
    EXPECT_EQ(h.audio->stopped.back(), h.audio->effects[0].id);
}

TEST_F(SettingPanelTest, PraiseDrawsEveryOneOfItsSounds) {
    auto* panel = start()->thePanel();
    // With five sounds drawn evenly, the chance that a given one is missed 100 times is 0.8 to the
    // power of 100, next to nothing.
    for (int i = 0; i < 100; ++i) panel->Appretiation();
    for (const char* s : {"fantastic.mp3", "good_02.mp3", "Good_job.mp3", "nice_1.mp3", "perfect_01.mp3"})
        EXPECT_GT(count(s), 0) << s;
}

TEST_F(SettingPanelTest, EverySoundThePanelPlaysIsAskedAheadWhenItIsMade) {
    auto* probe = start();
    // The list is copied before anything is played, so a request made only at play time would not
    // count as asked ahead.
    const std::vector<std::string> asked = h.audio->preloaded;
    for (int i = 0; i < 100; ++i) probe->thePanel()->Appretiation();
    tapLayer({-72, 695});
    ASSERT_EQ(count("other button.mp3"), 1);
    for (const std::string& played : h.audio->effectFiles())
        EXPECT_NE(std::find(asked.begin(), asked.end(), played), asked.end()) << played << " decoded only when first played";
}

TEST_F(SettingPanelTest, CompletionParticlesBurstWhereAsked) {
    auto* panel = start()->thePanel();
    panel->ParticleShow({512, 562}, false);
    const auto& kids = panel->getChildren();
    auto it = std::find_if(kids.begin(), kids.end(), [](const auto& n) {
        auto* p = dynamic_cast<eng::ParticleSystem*>(n.get());
        return p && p->getFileName() == "ToolCompleteParticle.plist";
    });
    // Has to be an ASSERT, as the next line reads through the iterator.
    ASSERT_NE(it, kids.end());
    const auto& burst = dynamic_cast<const eng::ParticleSystem&>(**it);
    EXPECT_EQ(burst.getPosition(), (eng::Vec2{512, 562}));
    EXPECT_TRUE(burst.isActive());
}

}  // namespace
}  // namespace test

// Every activity comes up through the level screen's fade; the back key pressed 0.3 s in,
// while the fade still runs, goes back at once.
TEST(SettingPanelBackKey, EarlyInEveryActivityGoesBack) {
    for (int level = 1; level <= 14; ++level) {
        SCOPED_TRACE(level);
        test::Harness h;
        // RoundTest's constructor is not at work here, so the wide screen flag is set by hand.
        KRO_isIphone5 = true;
        h.show(createActivityScene(level));
        // Each level has a fresh harness, so 0.3 is counted from the start of its own fade.
        h.advanceTo(0.3);
        ASSERT_TRUE(h.engine.director().isInTransition());
        h.key(eng::KeyCode::Back);
        EXPECT_EQ(h.sceneName(), "LevelScreen");
        // Exactly two entries: the activity and then the level screen, with no loading screen
        // between them.
        EXPECT_EQ(h.scenes, (std::vector<std::string>{h.scenes.front(), "LevelScreen"}));
    }
}
