/*
 * Runs the app's launch, background and foreground calls against a harness and reads the results
 * from the director, the globals and the recorded audio, ads and scenes. Launch comes first in
 * each test, because the later calls act on the view, music and home screen it sets up. The
 * globals outlive a harness, so a test sets those it depends on by hand.
 */
#include <gtest/gtest.h>

#include "Harness.h"
#include "app/AppDelegate.h"
#include "app/Globals.h"
#include "eng/Engine.h"
#include "eng/View.h"

TEST(AppDelegate, LaunchSetsTheDesignResolutionTheFlagsAndTheMusicThenShowsTheHomeScreen) {
    // Every window shape lays out the landscape design: a tall window's game sits in a band.
    struct Case {
        float w, h;
        eng::Size area;
    };
    // The tall windows keep their width and get a 16:9 band: 720 gives 405, and 390 gives 219.375,
    // expected as the whole number 219.
    for (const Case& c : {Case{1280, 720, {1280, 720}}, Case{1024, 768, {1024, 768}}, Case{2732, 2048, {2732, 2048}},
                          Case{720, 1280, {720, 405}}, Case{390, 844, {390, 219}}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        test::Harness h;
        // Both start at values launch must change, so a leftover from another test cannot pass for
        // its work.
        KRO_isIphone5 = false;
        KRO_I5_Width = 0;
        h.engine.director().setView(std::make_unique<eng::View>("window", eng::Size{c.w, c.h}));
        AppDelegate app;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        EXPECT_FLOAT_EQ(Win_SizeX, c.area.width);
        EXPECT_FLOAT_EQ(Win_SizeY, c.area.height);
        EXPECT_EQ(h.engine.director().getWinSize().width, 1024);
        EXPECT_EQ(h.engine.director().getWinSize().height, 768);
        EXPECT_EQ(KRO_I5_Width, 44);
        EXPECT_TRUE(KRO_isIphone5);
        EXPECT_DOUBLE_EQ(h.engine.director().getAnimationInterval(), 1.0 / 60);
        EXPECT_FALSE(h.engine.director().isDisplayStats());
        EXPECT_EQ(h.ads->setups, 1);
        EXPECT_EQ(h.audio->music, "VavAvivivBGMusic.mp3");
        EXPECT_TRUE(h.audio->musicLoops);
        EXPECT_FLOAT_EQ(h.audio->volume, 0.3f);
        EXPECT_EQ(h.scenes, std::vector<std::string>{"HomeScreen"});
    }
}

TEST(AppDelegate, LaunchWithoutAViewMakesOne) {
    test::Harness h;
    h.engine.director().setView(nullptr);
    AppDelegate app;
    app.applicationDidFinishLaunching();
    ASSERT_NE(h.engine.director().getView(), nullptr);
    EXPECT_EQ(h.engine.director().getView()->getName(), "drawNode");
}

TEST(AppDelegate, BackgroundSilencesAndPausesForegroundRestoresOnlyWantedMusic) {
    for (bool wanted : {true, false}) {
        SCOPED_TRACE(wanted);
        test::Harness h;
        AppDelegate app;
        app.applicationDidFinishLaunching();
        isBG_Sound = wanted;
        h.audio->volume = wanted ? 0.1f : 0.f;  // as the sound button leaves it
        h.advance(1.0);
        app.applicationDidEnterBackground();
        EXPECT_TRUE(h.engine.director().isPaused());
        EXPECT_FLOAT_EQ(h.audio->volume, 0);
        const double frozen = h.engine.gameTime();
        h.advance(1.5);
        EXPECT_DOUBLE_EQ(h.engine.gameTime(), frozen);  // the home screen's entrance waits
        app.applicationWillEnterForeground();
        EXPECT_FALSE(h.engine.director().isPaused());
        // Wanted music comes back at the launch volume of 0.3, not at the 0.1 it had before;
        // unwanted music stays at 0.
        EXPECT_FLOAT_EQ(h.audio->volume, wanted ? 0.3f : 0.f);
        EXPECT_EQ(h.audio->music, "VavAvivivBGMusic.mp3");  // silenced, never stopped
    }
}
