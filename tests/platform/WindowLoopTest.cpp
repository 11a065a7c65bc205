// The windowed loop between frames: a frame that shows what the window already shows is not
// drawn again (the frame log says which were), and a hidden window steps nothing while it
// takes its events.

#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Harness.h"
#include "LoopGame.h"
#include "eng/Sprite.h"
#include "plat/Platform.h"

namespace {

using test::LoopGame;

class WindowLoop : public ::testing::Test {
protected:
    void open() {
        plat::Options o;
        o.audio = false;
        o.writableDir = ::testing::TempDir();
        std::string error;
        platform = plat::Platform::create(h.engine, o, &error);
        ASSERT_TRUE(platform) << error;
    }
    void TearDown() override {
        platform.reset();
        ::unsetenv("ZUVA_FRAME_LOG");
    }

    static void push(Uint32 type, Uint8 windowEvent = 0) {
        SDL_Event e{};
        e.type = type;
        e.window.event = windowEvent;
        SDL_PushEvent(&e);
    }

    test::Harness h;
    std::unique_ptr<plat::Platform> platform;
};

// Drawn (D) or not drawn again (s), frame by frame: the first frame, then nothing until the
// picture moves, and a window event (uncovered) asks for a fresh drawing of the same picture.
TEST_F(WindowLoop, AFrameLikeTheOneShownIsNotDrawnAgain) {
    // One file a process: the same test may run in other builds at the same time.
    const std::string log = ::testing::TempDir() + "window-loop-frames-" + std::to_string(::getpid()) + ".log";
    ::setenv("ZUVA_FRAME_LOG", log.c_str(), 1);
    open();
    eng::Sprite* picture = nullptr;
    LoopGame game(
        h.engine, [&](eng::Layer& layer) { picture = layer.addChild(eng::Sprite::create("still.png")); },
        [&](int n) {
            if (n == 4) picture->setPosition(100, 100);
            if (n == 6) push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_EXPOSED);
            return n < 8;
        });
    ASSERT_EQ(platform->run(game), 0);
    platform.reset();  // closes the log

    std::ifstream in(log);
    std::string drawn;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("first ", 0) != 0) drawn += line.find(" same") == std::string::npos ? 'D' : 's';
    EXPECT_EQ(drawn, "DsssDssDs");
    std::filesystem::remove(log);
}

// Hidden after its third frame, the window takes three events one by one (each pushed once the
// one before was taken) and steps no frame meanwhile; shown again, it steps on.
TEST_F(WindowLoop, AHiddenWindowStepsNothingAndTakesItsEvents) {
    open();
    std::atomic<bool> hidden{false};
    std::atomic<int> framesWhileHidden{0}, taken{0};
    std::thread events;
    auto queueEmpty = [] {
        // Waits (within a generous bound, not a measurement) until the loop has taken everything.
        for (int i = 0; i < 5000; ++i) {
            if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 0) return true;
            SDL_Delay(1);
        }
        return false;
    };
    int frames = 0;
    LoopGame game(
        h.engine, [](eng::Layer&) {},
        [&](int n) {
            frames = n + 1;
            if (hidden) ++framesWhileHidden;
            if (n == 2) {
                push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_HIDDEN);
                events = std::thread([&] {
                    if (!queueEmpty()) return;
                    hidden = true;
                    for (int k = 0; k < 3; ++k) {
                        push(SDL_USEREVENT);
                        if (queueEmpty()) ++taken;
                    }
                    hidden = false;
                    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_SHOWN);
                });
            }
            return n < 4;
        });
    ASSERT_EQ(platform->run(game), 0);
    events.join();
    EXPECT_EQ(taken, 3);
    EXPECT_EQ(framesWhileHidden, 0);
    EXPECT_EQ(frames, 5);  // shown again, the loop went on to its end
}

}  // namespace
