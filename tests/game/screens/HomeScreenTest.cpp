/*
 * Plays the home screen through the harness, stepping game time by hand, and checks what a player
 * would see, hear and set off. Each test builds a Home, which prepares the globals, folder and
 * host before showing the screen, then moves the clock with advanceTo (a point in time) or advance
 * (a further span) and taps where a button stands. Results are read from the sprites, the globals
 * and the harness's records of sounds, saved pictures, host calls and scenes. Taps count only once
 * the buttons have grown, so the tap tests call ready() first.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Harness.h"
#include "ScreenProbe.h"
#include "app/Globals.h"
#include "eng/Engine.h"
#include "screens/HomeScreen.h"

namespace {

// The argument is just the slash and file name, although the capture itself is saved under the
// full writable path.
constexpr const char* kShareCall = "com/zuva/zuva/AppActivity.callShare(Ljava/lang/String;)V(/HomeScreen.png)";

// The home screen as launch leaves it: squeezed, music on, a writable folder and a host that
// can share.
struct Home {
    test::Harness h;
    // tapButtonArea converts through this pointer, so a test that leaves the screen and returns
    // must aim it at the new one first.
    HomeScreen* screen = nullptr;
    explicit Home(bool canShare = true) {
        // The flag, the folder and the host's offer are set before createNode, so whatever the
        // screen reads while being made already sees them.
        KRO_isIphone5 = true;
        h.engine.setWritablePath("/tmp/zuva-screens-test");
        if (canShare) h.host->offer("com/zuva/zuva/AppActivity", "callShare", "(Ljava/lang/String;)V");
        screen = h.show(eng::createNode<HomeScreen>());
    }
    eng::Sprite* play() { return probe::sprite(h, "MS_Play.png"); }
    eng::Sprite* share() { return probe::sprite(h, "MS_Share.png"); }
    eng::Sprite* sound() {
        // The button changes its picture with the setting, so either file may be the one showing;
        // null means neither is there.
        eng::Sprite* on = probe::sprite(h, "MS_Sound_On.png");
        return on ? on : probe::sprite(h, "MS_Sound_Off.png");
    }
    // Waits for the entrance and the buttons' growth to finish.
    void ready() { h.advanceTo(3.45); }
    // The middle of where a button stands once grown, in the squeezed layer.
    void tapButtonArea(eng::Vec2 base) {
        // Play's base (534, 106) becomes (534, 146) in the layer, a point above the button's foot.
        // Converting through the layer takes in its current scale, so the same call works at 0.8
        // and while a share has it at 1.
        const eng::Vec2 p = screen->convertToWorldSpace({base.x, base.y + 40});
        h.tap(p.x, p.y);
    }
};

// A button that isn't found counts as idle, so callers can add the three up without null checks.
int actionsOf(const eng::Node* n) { return n ? n->getNumberOfRunningActions() : 0; }

bool anyButtonBusy(Home& home) {
    return actionsOf(home.play()) + actionsOf(home.share()) + actionsOf(home.sound()) > 0;
}

}  // namespace

TEST(HomeScreen, EntranceAtTwoSecondsButtonsFromTwoAndAHalfThenAnInvitationEveryThreeSeconds) {
    // A leftover level, so the 0 expected below shows that bringing up the home screen clears it.
    WhichLevel = 7;
    Home home;
    EXPECT_EQ(WhichLevel, 0);
    EXPECT_FLOAT_EQ(home.screen->getScaleX(), 0.8f);
    eng::Sprite* figure = probe::sprite(home.h, "MS_Lapasni.png");
    eng::Sprite* kid = probe::sprite(home.h, "MS_Kids_1.png");
    const float figureStart = figure->getPositionX();
    // The figure waits 700 units to the right of its resting x of 914, at 1614.
    EXPECT_FLOAT_EQ(figureStart, 914 + 700);

    // Nothing hits the buttons before they have grown: they have no height yet.
    home.h.advanceTo(1.95);
    EXPECT_FLOAT_EQ(figure->getPositionX(), figureStart);
    home.tapButtonArea({534, 106});
    EXPECT_EQ(home.h.audio->count("particle 1.mp3"), 0);

    // 1.95 and 2.1 lie on either side of the entrance's start at 2 s; 2.45 and 2.6 do the same for
    // the buttons at 2.5 s.
    home.h.advanceTo(2.1);
    EXPECT_NE(figure->getPositionX(), figureStart);  // on its way (backing up before it slides in)
    EXPECT_FLOAT_EQ(home.play()->getScaleY(), 0);
    home.h.advanceTo(2.45);
    EXPECT_FLOAT_EQ(home.play()->getScaleY(), 0);
    home.h.advanceTo(2.6);
    EXPECT_GT(home.play()->getScaleY(), 0);
    EXPECT_FLOAT_EQ(home.sound()->getScaleY(), 0);  // the sound button waits 0.4 s more

    home.ready();
    EXPECT_FLOAT_EQ(figure->getPositionX(), 914);
    EXPECT_FLOAT_EQ(home.play()->getScaleY(), 1);
    EXPECT_FLOAT_EQ(home.sound()->getScaleY(), 1);
    EXPECT_EQ(kid->getOpacity(), 255);
    // ready() stops at 3.45 s, after the last growth and just short of the first invitation at 3.5
    // s.
    EXPECT_FALSE(anyButtonBusy(home));

    // Invitations at 3.5 s, 6.5 s, 9.5 s: each starts on time and is over before the next.
    for (double at : {3.5, 6.5, 9.5}) {
        // The idle check at 6.45 s also proves that the invitation begun at 3.5 s has ended; one
        // that overran its three seconds would fail here.
        home.h.advanceTo(at - 0.05);
        EXPECT_FALSE(anyButtonBusy(home)) << at;
        home.h.advanceTo(at + 0.05);
        EXPECT_TRUE(anyButtonBusy(home)) << at;
    }
    EXPECT_EQ(home.h.sceneName(), "HomeScreen");
}

TEST(HomeScreen, ChildrenBlinkToTheirAlternatePictureEvenWhileTransparent) {
    Home home;
    eng::Sprite* kid2 = probe::sprite(home.h, "MS_Kids_2.png");
    home.h.advanceTo(1.05);  // child 2 blinks at 1.0 s for 0.2 s
    EXPECT_EQ(kid2->getFileName(), "MS_Kids_EB_2.png");
    // The blink's clock runs from the start and doesn't wait for the child to fade in.
    EXPECT_EQ(kid2->getOpacity(), 0);
    home.h.advanceTo(1.25);
    EXPECT_EQ(kid2->getFileName(), "MS_Kids_2.png");
    // One round is 1 + 0.2 + 2 = 3.2 s, so the second blink spans 4.2 to 4.4 s and this looks at
    // 4.25 s.
    home.h.advanceTo(1.0 + 2.2 + 1.0 + 0.05);  // the loop: 1 s, 0.2 s, 2 s, then again after 1 s
    EXPECT_EQ(kid2->getFileName(), "MS_Kids_EB_2.png");
}

TEST(HomeScreen, PlayIsTakenOnceAndLeadsToTheLoadingScreen) {
    Home home;
    home.ready();
    home.tapButtonArea({534, 106});
    EXPECT_FALSE(home.h.engine.events().isEnabled());
    EXPECT_FALSE(home.screen->isScheduled("RandomEffect"));  // no more invitations
    // Input is off by now, so neither this second tap nor the one on the sound button may be
    // heard; the effect counts below prove it.
    home.tapButtonArea({534, 106});
    home.h.advance(0.3);
    home.tapButtonArea({289, 166});
    EXPECT_EQ(home.h.audio->count("particle 1.mp3"), 1);
    EXPECT_EQ(home.h.audio->count("other button.mp3"), 0);
    // 0.65 s after the tap in all, by which time the scene has changed.
    home.h.advance(0.35);
    EXPECT_EQ(home.h.scenes, (std::vector<std::string>{"HomeScreen", "LoadingScreen"}));
    EXPECT_TRUE(home.h.engine.events().isEnabled());  // the loading screen switched input on
}

TEST(HomeScreen, TwoQuickShareTapsMakeOneCaptureAndOneShareCall) {
    Home home;
    home.ready();
    home.tapButtonArea({782, 156});
    home.h.advance(0.1);
    home.tapButtonArea({782, 156});
    // The capture is made at the tap, while the call to the host comes later. ASSERT stops here
    // because the rest makes no sense without exactly one picture.
    ASSERT_EQ(home.h.renderer.saved, (std::vector<std::string>{"/tmp/zuva-screens-test/HomeScreen.png"}));
    EXPECT_EQ(home.share()->getOpacity(), HomeScreen::kShareBusy);
    EXPECT_FLOAT_EQ(home.screen->getScaleX(), 1);  // the picture is taken unsqueezed
    EXPECT_EQ(home.h.audio->count("other button.mp3"), 1);

    // A sound toggle in the meantime does not disturb the pending share.
    home.tapButtonArea({289, 166});
    // This reaches 1.1 s after the first tap, with no call yet; the next second reaches 2.1 s,
    // when the call has gone out and the button and squeeze are back.
    home.h.advance(1.0);
    EXPECT_TRUE(home.h.host->calls.empty());
    home.h.advance(1.0);
    EXPECT_EQ(home.h.host->calls, (std::vector<std::string>{kShareCall}));
    EXPECT_EQ(home.share()->getOpacity(), 255);
    EXPECT_FLOAT_EQ(home.screen->getScaleX(), 0.8f);
    EXPECT_FALSE(isBG_Sound);

    // Usable again: a third tap shares once more.
    home.tapButtonArea({782, 156});
    home.h.advance(2.1);
    EXPECT_EQ(home.h.renderer.saved.size(), 2u);
    EXPECT_EQ(home.h.host->calls.size(), 2u);
}

TEST(HomeScreen, AShareThatCannotHappenDoesNothingAndFreesTheButton) {
    struct Case {
        const char* name;
        bool hostOffers;
        bool writable;
        size_t saved;
    };
    // Without the host's method the picture is still taken, hence one saved file, but no call
    // follows. Without a folder nothing is saved either.
    for (const Case& c : {Case{"no share method", false, true, 1}, Case{"no writable folder", true, false, 0}}) {
        SCOPED_TRACE(c.name);
        Home home(c.hostOffers);
        // The screen already exists here, so this case relies on the folder being looked up when
        // the share is tapped.
        if (!c.writable) home.h.engine.setWritablePath("");
        home.ready();
        home.tapButtonArea({782, 156});
        home.h.advance(2.1);
        EXPECT_EQ(home.h.renderer.saved.size(), c.saved);
        EXPECT_TRUE(home.h.host->calls.empty());
        EXPECT_EQ(home.share()->getOpacity(), 255);
        EXPECT_FLOAT_EQ(home.screen->getScaleX(), 0.8f);
        if (!c.writable) {
            ASSERT_FALSE(home.h.logs.empty());
            EXPECT_NE(home.h.logs.back().find("no writable folder"), std::string::npos);
        }
    }
}

TEST(HomeScreen, SoundButtonTogglesTheMusicAfterItsSquash) {
    Home home;
    // Differs from the 0.1 expected after switching back on, which shows that the button sets a
    // fixed volume and doesn't restore the earlier one.
    home.h.audio->volume = 0.3f;
    home.ready();
    home.tapButtonArea({289, 166});
    EXPECT_TRUE(isBG_Sound);  // the toggle waits for the squash
    home.h.advance(0.45);
    EXPECT_FALSE(isBG_Sound);
    EXPECT_FLOAT_EQ(home.h.audio->volume, 0);
    EXPECT_EQ(home.sound()->getFileName(), "MS_Sound_Off.png");
    home.tapButtonArea({289, 166});
    home.h.advance(0.45);
    EXPECT_TRUE(isBG_Sound);
    EXPECT_FLOAT_EQ(home.h.audio->volume, 0.1f);
    EXPECT_EQ(home.sound()->getFileName(), "MS_Sound_On.png");
}

TEST(HomeScreen, EverySoundItsButtonsPlayIsAskedAheadWhenTheScreenIsMade) {
    Home home;
    // Copied before any tap, so a sound first requested when it is played can't pass as asked
    // ahead.
    const std::vector<std::string> asked = home.h.audio->preloaded;
    home.ready();
    home.tapButtonArea({289, 166});
    home.h.advance(0.45);
    home.tapButtonArea({782, 156});
    home.h.advance(0.1);
    // Play comes last because it switches input off; a tap on another button after it would add no
    // effect and the count of three would fail.
    home.tapButtonArea({534, 106});
    ASSERT_EQ(home.h.audio->effects.size(), 3u);
    for (const std::string& played : home.h.audio->effectFiles())
        EXPECT_NE(std::find(asked.begin(), asked.end(), played), asked.end()) << played << " decoded only when first played";
}

TEST(HomeScreen, ATouchOutsideTheButtonsDoesNothing) {
    Home home;
    home.ready();
    home.h.advanceTo(3.45);
    // These are screen points, passed to the harness directly without the layer's conversion.
    for (eng::Vec2 p : {eng::Vec2{512, 400}, eng::Vec2{100, 100}, eng::Vec2{950, 700}}) home.h.tap(p.x, p.y);
    EXPECT_TRUE(home.h.audio->effects.empty());
    EXPECT_TRUE(home.h.renderer.saved.empty());
    EXPECT_TRUE(isBG_Sound);
    EXPECT_EQ(home.h.sceneName(), "HomeScreen");
}

TEST(HomeScreen, TheMusicSettingSurvivesATripToTheLevelScreenAndBack) {
    Home home;
    home.h.audio->volume = 0.3f;
    home.ready();
    home.tapButtonArea({289, 166});
    home.h.advance(0.45);
    ASSERT_FALSE(isBG_Sound);
    home.tapButtonArea({534, 106});
    // Covers play's delay, the loading screen's 4.5 s and the level screen's fade: 6.3 s in all.
    home.h.advance(0.7 + 4.6 + 1.0);
    ASSERT_EQ(home.h.sceneName(), "LevelScreen");
    eng::Sprite* homeButton = probe::sprite(home.h, "LVL_Home_btn.png");
    probe::tapOn(home.h, *homeButton);
    home.h.advance(1.1);
    ASSERT_EQ(home.h.sceneName(), "HomeScreen");
    // The trip back made a new HomeScreen, and the old pointer no longer refers to the one on
    // show.
    home.screen = dynamic_cast<HomeScreen*>(probe::layer(home.h));
    EXPECT_EQ(probe::sprite(home.h, "MS_Sound_On.png"), nullptr);
    EXPECT_NE(probe::sprite(home.h, "MS_Sound_Off.png"), nullptr);
    EXPECT_FLOAT_EQ(home.h.audio->volume, 0);
    // The new screen runs its entrance from the beginning, so its sound button has to grow again
    // before it can be tapped.
    home.h.advance(3.5);
    home.tapButtonArea({289, 166});
    home.h.advance(0.45);
    EXPECT_FLOAT_EQ(home.h.audio->volume, 0.1f);
    EXPECT_EQ(home.sound()->getFileName(), "MS_Sound_On.png");
}
