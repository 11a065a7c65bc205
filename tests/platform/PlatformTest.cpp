#include <cstdlib>

#include "Fixture.h"

namespace {

using PlatformTest = PlatformFixture;

TEST(AssetDir, FlagThenEnvironmentThenBesideTheExecutable) {
    const fs::path tmp = fs::temp_directory_path() / ("zuva-assetdir-" + std::to_string(::getpid()));
    fs::create_directories(tmp / "bin" / "assets");
    const std::string exe = (tmp / "bin" / "zuva").string();
    ::unsetenv("ZUVA_ASSETS");
    EXPECT_EQ(plat::resolveAssetDir("/from/flag", exe.c_str()), "/from/flag");
    EXPECT_EQ(plat::resolveAssetDir("", exe.c_str()), (tmp / "bin" / "assets").string());
    ::setenv("ZUVA_ASSETS", "/from/env", 1);
    EXPECT_EQ(plat::resolveAssetDir("/from/flag", exe.c_str()), "/from/flag");
    EXPECT_EQ(plat::resolveAssetDir("", exe.c_str()), "/from/env");
    ::unsetenv("ZUVA_ASSETS");
    fs::remove_all(tmp / "bin" / "assets");
    EXPECT_EQ(plat::resolveAssetDir("", exe.c_str()), ZUVA_TEST_BUILD_ASSET_DIR);
    fs::remove_all(tmp);
}

TEST_F(PlatformTest, TheShareCallLogsThePicturesFullPath) {
    auto share = h_.engine.host().findStaticMethod("com/zuva/zuva/AppActivity", "callShare", "(Ljava/lang/String;)V");
    ASSERT_TRUE(share);
    share("/HomeScreen.png");
    EXPECT_EQ(logsWith((dir / "data" / "HomeScreen.png").string()), 1);
    EXPECT_FALSE(h_.engine.host().findStaticMethod("com/zuva/zuva/AppActivity", "callShare", "()V"));
    EXPECT_FALSE(h_.engine.host().findStaticMethod("org/other/Activity", "callShare", "(Ljava/lang/String;)V"));
}

class RecordingApp : public eng::Application {
public:
    bool applicationDidFinishLaunching() override { ++launches; return true; }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    int launches = 0, background = 0, foreground = 0;
};

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

TEST_F(PlatformTest, BackgroundAndForegroundHooksRunOncePerChange) {
    RecordingApp app;
    EXPECT_EQ(platform->run(app), 0);  // headless: launches and hands the stepping back
    EXPECT_EQ(app.launches, 1);
    SDL_Event app1{}, app2{};
    app1.type = SDL_APP_WILLENTERBACKGROUND;
    app2.type = SDL_APP_DIDENTERFOREGROUND;
    const SDL_Event seq[] = {windowEvent(SDL_WINDOWEVENT_MINIMIZED), app1, windowEvent(SDL_WINDOWEVENT_MINIMIZED),
                             windowEvent(SDL_WINDOWEVENT_RESTORED), app2, windowEvent(SDL_WINDOWEVENT_RESTORED)};
    for (const SDL_Event& e : seq) platform->handleEvent(&e, app);
    EXPECT_EQ(app.background, 1);
    EXPECT_EQ(app.foreground, 1);
}

TEST_F(PlatformTest, MouseIsTheOneTouchAndEscapeIsBack) {
    RecordingApp app;
    std::vector<std::string> heard;
    auto* l = layer();
    auto touches = eng::TouchListener::create();
    touches->onTouchBegan = [&](eng::Touch* t) {
        heard.push_back("began " + std::to_string(int(t->getLocation().x)) + "," + std::to_string(int(t->getLocation().y)));
        return true;
    };
    touches->onTouchEnded = [&](eng::Touch*) { heard.push_back("ended"); };
    h_.engine.events().addListener(std::move(touches), l);
    auto keys = eng::KeyListener::create();
    keys->onKeyPressed = [&](eng::KeyCode k) { heard.push_back(k == eng::KeyCode::Back ? "back" : "key"); };
    h_.engine.events().addListener(std::move(keys), l);

    SDL_Event down{}, up{}, fromTouch{}, finger{}, esc{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100;
    down.button.y = 68;  // window y down: design y = 768 - 68
    up = down;
    up.type = SDL_MOUSEBUTTONUP;
    fromTouch = down;
    fromTouch.button.which = SDL_TOUCH_MOUSEID;
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.5f;
    esc.type = SDL_KEYDOWN;
    esc.key.keysym.sym = SDLK_ESCAPE;
    for (const SDL_Event* e : {&fromTouch, &down, &finger, &up, &esc}) platform->handleEvent(e, app);
    h_.frame();
    const std::vector<std::string> want{"began 100,700", "ended", "back"};
    EXPECT_EQ(heard, want);
}

}  // namespace
