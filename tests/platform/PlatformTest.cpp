#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <regex>

#include "plat/DesktopHost.h"
#include "plat/StopSignals.h"
#include "plat/sdl/Events.h"

#include "Fixture.h"

namespace {

using PlatformTest = PlatformFixture;

// The pack is found beside the program wherever it was put: next to it, in the build tree,
// under an installed prefix; $ZUVA_ASSETS, when set, is the only place tried.
TEST(AssetDir, FoundBesideTheExecutableOrWhereTheEnvironmentSays) {
    // The process id keeps two runs at the same time out of each other's folders.
    const fs::path tmp = fs::temp_directory_path() / ("zuva-assetdir-" + std::to_string(::getpid()));
    // CREDITS is the file that marks a folder as the pack; the temporary stream closes at the end
    // of its statement, so the file is complete before any search.
    auto pack = [&](const fs::path& d) {
        fs::create_directories(d);
        std::ofstream(d / "CREDITS") << "credits\n";
    };
    ::unsetenv("ZUVA_ASSETS");
    // Program path and the folder expected for it, both under `tmp`. The program file itself is
    // not created: the search works from its path alone.
    const std::pair<const char*, const char*> layouts[] = {
        {"bin/zuva", "bin/assets"},
        {"build/main/zuva", "build/assets"},
        {"usr/bin/zuva", "usr/share/zuva"},
        {"usr/games/zuva", "usr/share/games/zuva"},
    };
    for (const auto& [exe, assets] : layouts) {
        // Layouts must not see each other's packs: a leftover usr/share/zuva would also be a
        // candidate for usr/games/zuva, listed ahead of usr/share/games/zuva.
        fs::remove_all(tmp);
        pack(tmp / assets);
        EXPECT_EQ(plat::findAssetDir((tmp / exe).string()).dir, (tmp / assets).string()) << exe;
    }
    // A folder without the pack's CREDITS is not taken, and every place tried is named.
    fs::remove_all(tmp);
    fs::create_directories(tmp / "usr" / "share" / "zuva");
    const plat::AssetSearch none = plat::findAssetDir((tmp / "usr" / "bin" / "zuva").string());
    EXPECT_EQ(none.dir, "");
    // Places are named in this order and without "..": from usr/bin, the parent's assets folder
    // reads usr/assets.
    EXPECT_EQ(none.places, (std::vector<std::string>{(tmp / "usr/bin/assets").string(), (tmp / "usr/assets").string(),
                                                     (tmp / "usr/share/zuva").string(),
                                                     (tmp / "usr/share/games/zuva").string()}));
    // Both packs are valid here, so the result shows that the variable wins over an installed
    // pack.
    pack(tmp / "usr" / "share" / "zuva");
    pack(tmp / "elsewhere");
    ::setenv("ZUVA_ASSETS", (tmp / "elsewhere").c_str(), 1);
    EXPECT_EQ(plat::findAssetDir((tmp / "usr" / "bin" / "zuva").string()).dir, (tmp / "elsewhere").string());
    ::setenv("ZUVA_ASSETS", (tmp / "nowhere").c_str(), 1);
    // The pack in usr/share/zuva still exists, yet a wrong variable gives an empty result, with no
    // fallback to it.
    const plat::AssetSearch wrong = plat::findAssetDir((tmp / "usr" / "bin" / "zuva").string());
    EXPECT_EQ(wrong.dir, "");
    EXPECT_EQ(wrong.places, std::vector<std::string>{(tmp / "nowhere").string()});
    ::unsetenv("ZUVA_ASSETS");
    fs::remove_all(tmp);
}

// The desktop's share: a dated copy in the Zuva folder of the user's Pictures folder, as the
// XDG user directories name it, and the path in the log.
TEST_F(PlatformTest, TheShareSavesADatedPictureInTheUsersPicturesFolder) {
    const std::string home = (dir / "home").string(), config = (dir / "config").string();
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    auto share = h_.engine.host().findStaticMethod("com/zuva/zuva/AppActivity", "callShare", "(Ljava/lang/String;)V");
    ASSERT_TRUE(share);
    // The path given to `share` starts with a slash but is taken from this data folder, not from
    // the root of the disk.
    fs::create_directories(dir / "data");
    std::ofstream(dir / "data" / "HomeScreen.png") << "picture";
    // With the error code, a missing folder gives an empty list instead of an exception. Sorting
    // is needed because directory order is unspecified.
    auto saved = [&](const fs::path& folder) {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    // Two shares usually fall in the same second, and the second must not overwrite the first.
    // Then the names differ by "-2"; if the clock ticks in between, they differ by time, and the
    // pattern below accepts both.
    share("/HomeScreen.png");
    share("/HomeScreen.png");
    auto names = saved(dir / "home" / "Pictures" / "Zuva");
    ASSERT_EQ(names.size(), 2u);
    for (const std::string& n : names) {
        EXPECT_TRUE(std::regex_match(n, std::regex(R"(Zuva-\d{4}-\d\d-\d\d-\d{6}(-2)?\.png)"))) << n;
        EXPECT_EQ(readFile(dir / "home" / "Pictures" / "Zuva" / n), "picture");
        EXPECT_EQ(logsWith("share: the picture is saved as " + (dir / "home" / "Pictures" / "Zuva" / n).string()), 1);
    }
    // A Pictures folder of another name, from the user's own settings.
    fs::create_directories(dir / "config");
    // `$HOME` is written literally, so the reader of this file has to expand it. The same `share`
    // picks up the new folder, so the setting is not fixed at the first call.
    std::ofstream(dir / "config" / "user-dirs.dirs") << "# written by the desktop\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    share("/HomeScreen.png");
    EXPECT_EQ(saved(dir / "home" / "Bilder" / "Zuva").size(), 1u);
    // A picture that is not there is said so, and nothing is saved.
    share("/Gone.png");
    EXPECT_EQ(logsWith("share: could not save the picture in " + (dir / "home" / "Bilder" / "Zuva").string()), 1);
    // The one file is still the copy from the share before.
    EXPECT_EQ(saved(dir / "home" / "Bilder" / "Zuva").size(), 1u);

    // A method is matched by class and signature as well as name; otherwise the result is empty
    // and tests false.
    EXPECT_FALSE(h_.engine.host().findStaticMethod("com/zuva/zuva/AppActivity", "callShare", "()V"));
    EXPECT_FALSE(h_.engine.host().findStaticMethod("org/other/Activity", "callShare", "(Ljava/lang/String;)V"));
}

// A share onto a disk that fills part way leaves nothing in the folder, and says why.
TEST_F(PlatformTest, AShareOntoAFullDiskLeavesNoFileAndSaysWhy) {
    if (::geteuid() != 0 || std::system("command -v mount > /dev/null") != 0) GTEST_SKIP() << "needs root to mount";
    const fs::path home = dir / "home", pictures = home / "Pictures";
    fs::create_directories(pictures);
    if (std::system(("mount -t tmpfs -o size=64k tmpfs '" + pictures.string() + "' 2> /dev/null").c_str()) != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    // 300 kB that do not compress: as large as a real capture, far more than the disk holds.
    fs::create_directories(dir / "data");
    std::string picture(300'000, '\0');
    uint32_t x = 1;
    for (char& c : picture) c = static_cast<char>((x = x * 1664525u + 1013904223u) >> 24);
    std::ofstream(dir / "data" / "HomeScreen.png", std::ios::binary) << picture;
    auto share = h_.engine.host().findStaticMethod("com/zuva/zuva/AppActivity", "callShare", "(Ljava/lang/String;)V");
    share("/HomeScreen.png");
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(pictures)) left.push_back(e.path().string());
    std::system(("umount '" + pictures.string() + "'").c_str());
    EXPECT_EQ(left, std::vector<std::string>{(pictures / "Zuva").string()});  // the folder, empty
    EXPECT_EQ(logsWith("share: could not save the picture in " + (pictures / "Zuva").string() +
                       " (No space left on device); it is " + (dir / "data" / "HomeScreen.png").string()),
              1);
}

// Each game writes its capture in a folder of its own, so two games at once never hand over
// each other's picture; the folder goes when the game ends, and with it the data folders it made.
TEST(UserDirs, EachGameHasAFolderOfItsOwnThatGoesWithIt) {
    const fs::path data = fs::temp_directory_path() / ("zuva-gamefolder-" + std::to_string(::getpid())) / "Zuva" / "zuva";
    const std::string one = plat::gameFolderIn(data.string() + "/"), two = plat::gameFolderIn(data.string());
    EXPECT_NE(one, two);
    for (const std::string& f : {one, two}) {
        EXPECT_EQ(fs::path(f).parent_path().parent_path(), data) << f;
        EXPECT_FALSE(fs::exists(f)) << f;  // made only when something is saved in it
    }
    EXPECT_EQ(plat::gameFolderIn(""), "");
    fs::create_directories(one);
    fs::create_directories(two);
    std::ofstream(one + "HomeScreen.png") << "one";
    std::ofstream(two + "HomeScreen.png") << "two";
    plat::removeGameFolder(one);
    EXPECT_FALSE(fs::exists(one));
    EXPECT_TRUE(fs::exists(two + "HomeScreen.png"));  // the other game's, still playing
    plat::removeGameFolder(data.string());             // not a game's folder: left alone
    EXPECT_TRUE(fs::exists(two + "HomeScreen.png"));
    plat::removeGameFolder(two);
    EXPECT_FALSE(fs::exists(data.parent_path()));
    fs::remove_all(data.parent_path().parent_path());
}

// A loop that never comes back to look for the signal (a decode that does not return) is not
// waited for: the process ends by the signal within a second all the same.
TEST(StopSignals, AGameThatDoesNotWindDownEndsByTheSignalWithinASecond) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            plat::catchStopSignals();
            for (;;) ::sleep(1);  // never asks stopSignal()
        }
        ::usleep(300'000);
        const auto start = std::chrono::steady_clock::now();
        ::kill(child, sig);
        int status = 0;
        ::waitpid(child, &status, 0);
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << sig << " " << status;
        EXPECT_LT(ms, 1000) << sig;
    }
}

TEST(UserDirs, TheDataFolderFollowsXdgAndIsNotMade) {
    ::setenv("HOME", "/home/kid", 1);
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(plat::userDataDir(), "/home/kid/.local/share/Zuva/zuva/");
    ::setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(plat::userDataDir(), "/data/Zuva/zuva/");
    ::unsetenv("HOME");
    ::unsetenv("XDG_DATA_HOME");
    // With no home to build on, the answer is an empty string, not a path relative to the working
    // directory.
    EXPECT_EQ(plat::userDataDir(), "");
    EXPECT_EQ(plat::userPicturesDir(), "");
}

class RecordingApp : public eng::Application {
public:
    bool applicationDidFinishLaunching() override { ++launches; return true; }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    int launches = 0, background = 0, foreground = 0;
};

// Zeroed first, so the fields a test does not set have known values.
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
    // One change can be reported by both the window and the system, in either order and
    // repeatedly. The first three events all mean background and the last three foreground, so six
    // events must give one call of each hook.
    const SDL_Event seq[] = {windowEvent(SDL_WINDOWEVENT_MINIMIZED), app1, windowEvent(SDL_WINDOWEVENT_MINIMIZED),
                             windowEvent(SDL_WINDOWEVENT_RESTORED), app2, windowEvent(SDL_WINDOWEVENT_RESTORED)};
    for (const SDL_Event& e : seq) plat::handleEvent(*platform, e, app);
    EXPECT_EQ(app.background, 1);
    EXPECT_EQ(app.foreground, 1);
}

TEST_F(PlatformTest, MouseIsTheOneTouchAndEscapeIsBack) {
    RecordingApp app;
    // The listeners below hold this by reference, so it has to outlive their calls.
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
    // Copied after the position is set, so press and release share the point 100,68.
    up = down;
    up.type = SDL_MOUSEBUTTONUP;
    fromTouch = down;
    // SDL also sends a mouse event made from a finger's touch, marked with this id; taking it too
    // would report one touch twice.
    fromTouch.button.which = SDL_TOUCH_MOUSEID;
    // Finger positions are fractions of the window, so this is its middle. It arrives while the
    // mouse button is held and must add no second "began".
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.5f;
    esc.type = SDL_KEYDOWN;
    esc.key.keysym.sym = SDLK_ESCAPE;
    for (const SDL_Event* e : {&fromTouch, &down, &finger, &up, &esc}) plat::handleEvent(*platform, *e, app);
    h_.frame();
    // Five events leave three entries: the marked mouse press and the finger are dropped.
    const std::vector<std::string> want{"began 100,700", "ended", "back"};
    EXPECT_EQ(heard, want);
}

}  // namespace
