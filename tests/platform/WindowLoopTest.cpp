// The windowed loop between frames: a frame that shows what the window already shows is not
// drawn again (the frame log says which were), and a hidden window steps nothing while it
// takes its events.

#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "Harness.h"
#include "LoopGame.h"
#include "eng/Sprite.h"
#include "plat/Platform.h"
#include "plat/sdl/Owned.h"
#include "plat/sdl/PngFile.h"

namespace {

using test::LoopGame;

class WindowLoop : public ::testing::Test {
protected:
    void open(const std::string& assetDir = {}, int width = 1280, int tall = 720) { open(h.engine, assetDir, width, tall); }
    void open(eng::Engine& engine, const std::string& assetDir, int width, int tall) {
        plat::Options o;
        o.width = width;
        o.height = tall;
        o.assetDir = assetDir;
        o.audio = false;
        o.writableDir = ::testing::TempDir();
        std::string error;
        platform = plat::Platform::create(engine, o, &error);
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

// A window on SDL's software renderer (the dummy video driver has no GL) keeps its pixels and
// draws again only the rectangles that changed. Wherever the game stands, the window must hold
// what a whole drawing of that moment gives: a scaled backdrop (scaled pictures are where a
// clipped redraw could start its scaling elsewhere), a scaled picture moving over it, another
// turning (drawn as triangles), one fading, one taken away, and two overlapping ones that
// change places in the drawing order without moving (the same calls, in another order). At each checkpoint the scene holds
// still; the window is read, then uncovered (which draws it whole) and read again.
TEST_F(WindowLoop, AWindowDrawnOnlyWhereItChangedHoldsTheWholeFrame) {
    const std::string log = ::testing::TempDir() + "window-loop-damage-" + std::to_string(::getpid()) + ".log";
    ::setenv("ZUVA_FRAME_LOG", log.c_str(), 1);
    // Small pictures with hard edges, a transparent corner and colours of their own, so that
    // any pixel out of place shows.
    const std::string dir = ::testing::TempDir() + "window-loop-damage-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const char* names[] = {"backdrop.png", "mover.png", "turner.png", "fader.png", "leaver.png"};
    for (int k = 0; k < 5; ++k) {
        plat::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32));
        ASSERT_TRUE(s);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool on = ((x / 3) + (y / 2) + k) % 2 == 0;
                const Uint8 a = (k > 0 && x + y < 5) ? 0 : (on ? 255 : 190);
                static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
                    SDL_MapRGBA(s->format, static_cast<Uint8>(on ? 40 * k + 30 : 250 - 30 * k),
                                static_cast<Uint8>(x * 15), static_cast<Uint8>(y * 15), a);
            }
        std::string why;
        ASSERT_TRUE(plat::savePng(s.get(), dir + "/" + names[k], &why)) << why;
    }
    open(dir);
    eng::Sprite *mover = nullptr, *turner = nullptr, *fader = nullptr, *leaver = nullptr, *under = nullptr,
                *grower = nullptr;
    std::vector<std::vector<Uint32>> pictures;
    const auto read = [&pictures] {
        SDL_Window* window = nullptr;
        for (Uint32 id = 1; id < 16 && !window; ++id) window = SDL_GetWindowFromID(id);
        ASSERT_NE(window, nullptr);
        SDL_Surface* s = SDL_GetWindowSurface(window);
        ASSERT_NE(s, nullptr);
        std::vector<Uint32> px(static_cast<size_t>(s->w) * s->h);
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                Uint8 r, g, b;
                SDL_GetRGB(static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x], s->format, &r, &g, &b);
                px[static_cast<size_t>(y) * s->w + x] = (Uint32{r} << 16) | (Uint32{g} << 8) | b;
            }
        pictures.push_back(std::move(px));
    };
    LoopGame game(
        h.engine,
        [&](eng::Layer& layer) {
            const auto place = [&layer](const char* picture, float x, float y, float sx, float sy) {
                eng::Sprite* s = layer.addChild(eng::Sprite::create(picture));
                s->setPosition(x, y);
                s->setScale(sx, sy);
                return s;
            };
            place("backdrop.png", 512, 384, 1024.f / 16 * 0.97f, 768.f / 16 * 1.03f);
            mover = place("mover.png", 100, 200, 7.3f, 7.3f);
            turner = place("turner.png", 700, 500, 5.1f, 5.1f);
            fader = place("fader.png", 300, 600, 4.4f, 2.7f);
            leaver = place("leaver.png", 850, 150, 3.9f, 3.9f);
            under = place("mover.png", 500, 150, 6.f, 6.f);
            place("fader.png", 540, 170, 6.f, 6.f);
            grower = place("turner.png", 250, 380, 3.f, 3.f);
        },
        [&](int n) {
            if (n >= 2 && n < 9) {
                mover->setPosition(mover->getPosition().x + 37.3f, mover->getPosition().y + 11.9f);
                turner->setRotation(turner->getRotation() + 13.f);
                fader->setOpacity(static_cast<uint8_t>(255 - n * 20));
                // A size of its own each frame (drawn scaled straight from the picture), then
                // still (from a scaled copy).
                if (n < 7) grower->setScale(3.f + 0.61f * static_cast<float>(n));
            }
            // A long step (a scene being made): its frame leaves the window as it was, and the
            // next one draws both frames' changes.
            if (n == 4) SDL_Delay(15);
            if (n == 6) leaver->removeFromParent();
            if (n == 8) under->setLocalZOrder(1);
            if (n == 10) read();  // frame 9, alike to frame 8, drawn as it changed
            if (n == 10) push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_EXPOSED);
            if (n == 12) read();  // frame 11, drawn whole
            // A scene made in 2 ms that a fade starts with: held, as a whole frame would come
            // on top of the step; a step of 1.5 ms in the fade is not.
            if (n == 14)
                h.engine.director().replaceScene(
                    [&] {
                        SDL_Delay(2);
                        return game.sceneFrom(15);
                    },
                    1.0);
            if (n == 16) std::this_thread::sleep_for(std::chrono::microseconds(1500));
            return n < 18;
        });
    ASSERT_EQ(platform->run(game), 0);
    platform.reset();

    ASSERT_EQ(pictures.size(), 2u);
    ASSERT_EQ(pictures[0].size(), pictures[1].size());
    size_t differ = 0;
    for (size_t i = 0; i < pictures[0].size(); ++i) differ += pictures[0][i] != pictures[1][i];
    EXPECT_EQ(differ, 0u) << "pixels that differ from a whole drawing";
    std::ifstream in(log);
    int parts = 0;
    std::vector<bool> held;      // frame by frame
    std::vector<double> before;  // ms before the present: for a held frame, its step alone
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("first", 0) == 0) continue;
        parts += line.find(" part") != std::string::npos;
        held.push_back(line.find(" held") != std::string::npos);
        std::istringstream fields(line);
        std::string at, work, scene, calls, batches;
        double ms = 0;
        fields >> at >> work >> scene >> calls >> batches >> ms;
        before.push_back(ms);
    }
    EXPECT_GE(parts, 5) << "frames drawn only where they changed";
    ASSERT_GT(held.size(), 5u);
    ASSERT_GT(held.size(), 17u);
    EXPECT_TRUE(held[4]) << "the long step's frame left the window as it was";
    EXPECT_TRUE(held[14]) << "the fade's first frame, its scene made in 2 ms";
    // The 1.5 ms asked for is a sleep: on a loaded machine (or under the sanitizers) it can take
    // far longer, and a step that really ran past half a long one is rightly held.
    if (held[16]) {
        EXPECT_GT(before[16], 3.0) << "a 1.5 ms step in the fade was held";
    }
    for (size_t i = 1; i < held.size(); ++i) EXPECT_FALSE(held[i - 1] && held[i]) << "two frames held running, at " << i;
    std::filesystem::remove(log);
    std::filesystem::remove_all(dir);
}

// A window resized while the game runs shows what a launch at its new shape shows: tall, the
// landscape design in a band with black above and below; wide again, the whole window.
TEST_F(WindowLoop, AResizedWindowShowsWhatALaunchAtItsShapeShows) {
    using Picture = std::vector<Uint32>;
    const auto read = [](Picture& out) {
        SDL_Window* window = nullptr;
        for (Uint32 id = 1; id < 16 && !window; ++id) window = SDL_GetWindowFromID(id);
        ASSERT_NE(window, nullptr);
        SDL_Surface* s = SDL_GetWindowSurface(window);
        ASSERT_NE(s, nullptr);
        out.assign(static_cast<size_t>(s->w) * s->h, 0);
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                Uint8 r, g, b;
                SDL_GetRGB(static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x], s->format, &r, &g, &b);
                out[static_cast<size_t>(y) * s->w + x] = (Uint32{r} << 16) | (Uint32{g} << 8) | b;
            }
    };
    const auto resize = [](int w, int ht) {
        SDL_Window* window = nullptr;
        for (Uint32 id = 1; id < 16 && !window; ++id) window = SDL_GetWindowFromID(id);
        if (window) SDL_SetWindowSize(window, w, ht);
    };
    // A backdrop over the whole design and a picture reaching past its top-left corner, which
    // a tall window must cut at its band's edge.
    const auto build = [](eng::Layer& layer) {
        auto* backdrop = layer.addChild(eng::Sprite::create("backdrop.png"));
        backdrop->setKeepsProportions(false);
        backdrop->setPosition(512, 384);
        backdrop->setScale(1024.f / 16, 768.f / 16);
        layer.addChild(eng::Sprite::create("corner.png"))->setPosition(0, 768);
    };
    const std::string dir = ::testing::TempDir() + "window-loop-resize-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    for (auto [name, r, g, b] : {std::tuple{"backdrop.png", 40, 160, 60}, std::tuple{"corner.png", 220, 30, 30}}) {
        plat::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32));
        ASSERT_TRUE(s);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = SDL_MapRGBA(
                    s->format, static_cast<Uint8>(r + x), static_cast<Uint8>(g + y), static_cast<Uint8>(b), 255);
        std::string why;
        ASSERT_TRUE(plat::savePng(s.get(), dir + "/" + name, &why)) << why;
    }
    // Each run on an engine of its own, as each launch of the game is.
    const auto launched = [&](int w, int ht) {
        Picture p;
        test::Harness fresh;
        open(fresh.engine, dir, w, ht);
        LoopGame game(fresh.engine, build, [&](int n) {
            if (n == 4) read(p);
            return n < 5;
        });
        EXPECT_EQ(platform->run(game), 0);
        platform.reset();
        return p;
    };
    const Picture tall = launched(720, 1280), wide = launched(1280, 720);
    Picture tallResized, wideAgain;
    {
        test::Harness fresh;
        open(fresh.engine, dir, 1280, 720);
        LoopGame game(fresh.engine, build, [&](int n) {
            if (n == 2) resize(720, 1280);
            if (n == 6) read(tallResized);
            if (n == 7) resize(1280, 720);
            if (n == 11) read(wideAgain);
            return n < 12;
        });
        ASSERT_EQ(platform->run(game), 0);
        platform.reset();
    }

    ASSERT_EQ(tall.size(), 720u * 1280);
    const eng::Rect area = eng::landscapeArea({720, 1280});
    const size_t top = static_cast<size_t>(area.minY()), bottom = static_cast<size_t>(area.maxY());
    size_t inBands = 0, blackInArea = 0;
    for (size_t y = 0; y < 1280; ++y)
        for (size_t x = 0; x < 720; ++x) {
            const bool band = y < top || y >= bottom;
            (band ? inBands : blackInArea) += band == (tall[y * 720 + x] != 0);
        }
    EXPECT_EQ(inBands, 0u) << "pixels drawn in the bands";
    EXPECT_EQ(blackInArea, 0u) << "black pixels in the game's area";
    EXPECT_GE(tall[top * 720 + 2] >> 16, 220u) << "the corner's picture at the band's top edge";
    ASSERT_EQ(tallResized.size(), tall.size());
    size_t differ = 0, first = 0;
    for (size_t i = tall.size(); i-- > 0;)
        if (tallResized[i] != tall[i]) ++differ, first = i;
    EXPECT_EQ(differ, 0u) << "resized tall against launched tall, first at " << first % 720 << "," << first / 720
                          << ": " << std::hex << tallResized[first] << " for " << tall[first];
    EXPECT_TRUE(wideAgain == wide) << "resized back against launched wide";
    std::filesystem::remove_all(dir);
}
