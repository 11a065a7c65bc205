// The finger path, the only input on a phone or a tablet, through the platform's own loop: SDL
// finger events wait in SDL's queue, the windowed loop (on SDL's dummy video driver) takes them
// as it does on a device, and the game's scene hears touches in the design space. Also the loop's
// step after a long stall.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Harness.h"
#include "LoopGame.h"
#include "eng/Layer.h"
#include "eng/Scene.h"
#include "plat/Platform.h"

namespace {

using test::LoopGame;

class FingerPath : public ::testing::Test {
protected:
    static constexpr int kWidth = 1280, kHeight = 720;  // not the design's shape: x and y scale apart

    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        plat::Options o;
        o.width = kWidth;
        o.height = kHeight;
        o.audio = false;
        o.writableDir = ::testing::TempDir();
        std::string error;
        platform = plat::Platform::create(h.engine, o, &error);
        ASSERT_TRUE(platform) << error;
    }
    void TearDown() override { platform.reset(); }

    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;  // SDL gives a finger in fractions of the window, y down
        e.tfinger.y = y;
        return e;
    }

    // Plays `steps` (one batch of events per frame) through the loop; what the layer heard.
    std::vector<std::string> play(const std::vector<std::vector<SDL_Event>>& steps) {
        std::vector<std::string> heard;
        auto record = [&heard](const char* phase, eng::Touch* t) {
            heard.push_back(std::string(phase) + " " + std::to_string(static_cast<int>(t->getLocation().x + 0.5f)) + "," +
                            std::to_string(static_cast<int>(t->getLocation().y + 0.5f)));
        };
        LoopGame game(
            h.engine,
            [&](eng::Layer& layer) {
                auto l = eng::TouchListener::create();
                l->onTouchBegan = [record](eng::Touch* t) { record("began", t); return true; };
                l->onTouchMoved = [record](eng::Touch* t) { record("moved", t); };
                l->onTouchEnded = [record](eng::Touch* t) { record("ended", t); };
                h.engine.events().addListener(std::move(l), &layer);
            },
            [&](int n) {
                if (n < static_cast<int>(steps.size()))
                    for (SDL_Event e : steps[static_cast<size_t>(n)]) SDL_PushEvent(&e);
                return n <= static_cast<int>(steps.size());
            });
        EXPECT_EQ(platform->run(game), 0);
        return heard;
    }

    test::Harness h;
    std::unique_ptr<plat::Platform> platform;
};

// Down, motion and up: x by the window's width, y by its height (and turned up), each frame's
// events heard in the next frame.
TEST_F(FingerPath, AFingerIsATouchScaledByTheWindowsWidthAndHeight) {
    const auto heard = play({{finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f)},
                             {finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f)},
                             {finger(SDL_FINGERUP, 7, 0.75f, 0.125f)}});
    EXPECT_EQ(heard, (std::vector<std::string>{"began 256,192", "moved 512,384", "ended 768,672"}));
}

// A second finger while the first is down is ignored, down, motion and lift alike; the first
// finger's lift frees the touch, so the next finger down is heard.
TEST_F(FingerPath, ASecondFingerIsIgnoredUntilTheFirstLifts) {
    const auto heard = play({{finger(SDL_FINGERDOWN, 1, 0.25f, 0.75f)},
                             {finger(SDL_FINGERDOWN, 2, 0.875f, 0.125f)},
                             {finger(SDL_FINGERMOTION, 2, 0.875f, 0.25f)},
                             {finger(SDL_FINGERMOTION, 1, 0.5f, 0.5f)},
                             {finger(SDL_FINGERUP, 2, 0.875f, 0.25f)},
                             {finger(SDL_FINGERMOTION, 1, 0.5f, 0.25f)},
                             {finger(SDL_FINGERUP, 1, 0.5f, 0.25f)},
                             {finger(SDL_FINGERDOWN, 3, 0.125f, 0.125f)},
                             {finger(SDL_FINGERUP, 3, 0.125f, 0.125f)}});
    EXPECT_EQ(heard, (std::vector<std::string>{"began 256,192", "moved 512,384", "moved 512,576", "ended 512,576",
                                               "began 128,672", "ended 128,672"}));
}

// A laptop that sleeps, or a process stopped in a debugger, must not come back to a game that
// has raced ahead by the length of the stall: the step after it is at most 0.1 s, and the frames
// around it are the usual 1/60 s.
TEST_F(FingerPath, AfterALongStallTheGameMovesOnByAtMostATenthOfASecond) {
    std::vector<double> clock;
    LoopGame game(
        h.engine, [](eng::Layer&) {},
        [&](int n) {
            clock.push_back(h.engine.gameTime());
            if (n == 5) SDL_Delay(600);  // the stall
            return n < 10;
        });
    ASSERT_EQ(platform->run(game), 0);
    ASSERT_EQ(clock.size(), 11u);
    EXPECT_LE(clock[6] - clock[5], 0.1 + 1e-9) << "the step after the stall";
    EXPECT_GT(clock[6] - clock[5], 0.05);  // it is a real step, not dropped
    for (size_t i = 1; i < clock.size(); ++i) EXPECT_LE(clock[i] - clock[i - 1], 0.1 + 1e-9) << "frame " << i;
}

}  // namespace
