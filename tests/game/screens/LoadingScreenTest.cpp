/*
 * Steps the loading screen through its fixed timetable: caption, sound and dots from 0.5 s, an ad
 * at 1.5 s when coming back from an activity, and the level screen at 4.5 s. IsLoadingSceenOpn
 * carries the way in, so it is set before the screen is shown, and the level screen clears it on
 * arrival. The tests look just before and just after each moment, and also check that pictures and
 * sound are requested early enough for their use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Harness.h"
#include "ScreenProbe.h"
#include "app/Globals.h"
#include "eng/Engine.h"
#include "screens/LevelScreen.h"
#include "screens/LoadingScreen.h"

TEST(LoadingScreen, AsksForAnAdOnlyOnTheWayBackFromAnActivityAndAlwaysLeadsOnAtFourAndAHalfSeconds) {
    struct Case {
        const char* from;
        bool comingBack;
        // Game times, in seconds, at which a full-screen ad is expected; empty means none.
        std::vector<double> adsAt;
    };
    for (const Case& c : {Case{"home screen", false, {}}, Case{"activity", true, {1.5}}}) {
        SCOPED_TRACE(c.from);
        test::Harness h;
        IsLoadingSceenOpn = c.comingBack;
        h.show(eng::createNode<LoadingScreen>());
        // Touches and the back key cannot skip or stop it.
        h.tap(512, 384);
        h.key(eng::KeyCode::Back);
        h.advanceTo(1.45);
        EXPECT_TRUE(h.ads->fullScreen.empty());
        h.advanceTo(4.45);
        ASSERT_EQ(h.ads->fullScreen.size(), c.adsAt.size());
        // The allowance is one frame at 60 per second. The sizes were asserted equal above, so the
        // index holds for both lists.
        for (size_t i = 0; i < c.adsAt.size(); ++i) EXPECT_NEAR(h.ads->fullScreen[i], c.adsAt[i], 1.0 / 60);
        EXPECT_EQ(h.sceneName(), "LoadingScreen");
        h.advanceTo(4.52);
        EXPECT_EQ(h.sceneName(), "LevelScreen");
        EXPECT_FALSE(IsLoadingSceenOpn);  // the level screen clears it
        // Runs on to 7.52 s, well into the level screen, to show that no late or second ad
        // follows.
        h.advance(3);
        EXPECT_EQ(h.ads->fullScreen.size(), c.adsAt.size());
    }
}

TEST(LoadingScreen, CaptionAndDotsAppearAndTheDotsLightInTurn) {
    test::Harness h;
    auto* screen = h.show(eng::createNode<LoadingScreen>());
    // Gives the numbers, from 1, of the dots now showing the lit picture. The dots are found by
    // position: two children, then the captions, then the three dots. A child added ahead of them
    // shifts the index and breaks the cast's assumption.
    auto lit = [&]() {
        std::vector<int> on;
        for (int j = 0; j < 3; ++j) {
            const auto& child = screen->getChildren()[2 + LoadingScreen::kCaptionCount + static_cast<size_t>(j)];
            if (static_cast<eng::Sprite*>(child.get())->getFileName() == "Loading_Round_2.png") on.push_back(j + 1);
        }
        return on;
    };
    eng::Sprite* first = probe::sprite(h, "Loading_Img_1.png");
    eng::Sprite* last = probe::sprite(h, "Loading_Img_15.png");
    h.advanceTo(0.45);
    EXPECT_TRUE(h.audio->effects.empty());
    EXPECT_TRUE(lit().empty());
    h.advanceTo(0.55);
    EXPECT_EQ(h.audio->effectFiles(), (std::vector<std::string>{"tools_change.mp3"}));
    EXPECT_GT(first->getScale(), 1);  // dropping in from far above
    EXPECT_EQ(lit(), std::vector<int>{1});
    EXPECT_EQ(last->getOpacity(), 0);

    // Each dot is lit for 0.2 s, then 0.2 s with none lit: 1, -, 2, -, 3, -, 1 ...
    const std::vector<std::vector<int>> expected{{}, {2}, {}, {3}, {}, {1}, {}, {2}};
    // Dot 1 lights at 0.5 s and phases last 0.2 s, so samples at 0.8, 1.0, 1.2 s and so on fall
    // mid-phase. Dot 2 is lit from 0.9 to 1.1 s, and dot 1 again from 1.7 s, after a 1.2 s round.
    for (size_t i = 0; i < expected.size(); ++i) {
        h.advanceTo(0.8 + 0.2 * static_cast<double>(i));
        EXPECT_EQ(lit(), expected[i]) << "at " << h.engine.gameTime();
    }
    h.advanceTo(2.4);
    EXPECT_FLOAT_EQ(first->getScale(), 1);
    EXPECT_EQ(first->getOpacity(), 255);
    EXPECT_EQ(last->getOpacity(), 255);
    EXPECT_FLOAT_EQ(last->getPositionY(), 370);  // back on its place after the hop
}

TEST(LoadingScreen, HasTheLevelScreensPicturesReadyWhenItOpens) {
    test::Harness h;
    h.show(eng::createNode<LoadingScreen>());
    const std::vector<std::string> pictures = LevelScreen::pictures();
    // A fixed count keeps an empty or shortened list from slipping through the loops below.
    ASSERT_EQ(pictures.size(), 16u);
    // No time has passed yet, so the pictures must be loaded by showing the screen, not during its
    // wait.
    for (const std::string& p : pictures) EXPECT_TRUE(h.engine.textures().contains(p)) << p;
    // The loading screen's own pictures go once it has faded out; the level screen's stay.
    h.advanceTo(6.0);
    EXPECT_EQ(h.sceneName(), "LevelScreen");
    EXPECT_FALSE(h.engine.textures().contains("Loading_BG.png"));
    for (const std::string& p : pictures) EXPECT_TRUE(h.engine.textures().contains(p)) << p;
}

TEST(LoadingScreen, ItsSoundIsAskedAheadWhenTheScreenIsMade) {
    test::Harness h;
    h.show(eng::createNode<LoadingScreen>());
    const std::vector<std::string> asked = h.audio->preloaded;
    // Stops short of the change at 4.5 s, so the effects heard are this screen's alone.
    h.advanceTo(4.4);
    ASSERT_EQ(h.audio->effectFiles(), (std::vector<std::string>{"tools_change.mp3"}));
    EXPECT_NE(std::find(asked.begin(), asked.end(), "tools_change.mp3"), asked.end()) << "decoded only when first played";
}
