/*
 * Gives a test its own engine, its own folder and a started platform, and lets it check drawing by
 * reading pixels back. SetUp() clears the folder and calls start(), which a test may call again to
 * restart with other options or new asset files. draw() steps a frame and stores the read-back in
 * frame_, which at(), atDesign() and saveFrame() then use, so a draw() must come before them. The
 * colour helpers at the end compare and print what the probes return.
 */
#pragma once
// A headless platform on the test harness's engine, a scratch folder for fixture files, and
// pixel probes on the drawn frame.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Harness.h"
#include "eng/Layer.h"
#include "eng/Sprite.h"
#include "plat/Platform.h"
#include "plat/sdl/AssetLoader.h"
#include "plat/sdl/SdlRenderer.h"
#include "plat/sdl/SdlTexture.h"

namespace fs = std::filesystem;

class PlatformFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep test processes that run side by side out of one another's
        // files.
        dir = fs::temp_directory_path() /
              ("zuva-platform-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "assets");  // the data folder is made by the first save
        start(1024, 768);
    }
    void TearDown() override {
        platform.reset();
        fs::remove_all(dir);
    }

    void start(int w, int h, bool audio = false, bool mute = false) {
        // The old platform must be gone before create() runs on the same engine; assigning over it
        // would destroy it after the new one was made.
        platform.reset();
        plat::Options o;
        o.headless = true;
        o.width = w;
        o.height = h;
        o.audio = audio;
        o.mute = mute;
        o.assetDir = (dir / "assets").string();
        o.writableDir = (dir / "data").string();
        std::string error;
        platform = plat::Platform::create(h_.engine, o, &error);
        ASSERT_TRUE(platform) << error;
        h_.engine.director().setView(h_.engine.director().createView("test"));
        // The design size stays 1024 x 768 whatever w and h are, which is what atDesign() scales
        // from.
        h_.engine.director().getView()->setDesignResolutionSize(1024, 768, eng::ResolutionPolicy::ExactFit);
    }

    plat::SdlRenderer& renderer() { return *static_cast<plat::SdlRenderer*>(h_.engine.renderer()); }

    // A layer in a running scene, for the test to put nodes on.
    eng::Layer* layer() {
        if (!layer_) layer_ = h_.launch(eng::Layer::create());
        return layer_;
    }

    static std::shared_ptr<plat::SdlTexture> solid(eng::Color4B c, int w, int h) {
        plat::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
        SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
        return plat::SdlTexture::fromSurface("solid", std::move(s));
    }
    // Left half one colour, right half another, top quarter a third: shows flips and offsets.
    static std::shared_ptr<plat::SdlTexture> pattern(int w, int h) {
        // The top band is filled last, over both halves: at 64 x 48 it takes rows 0 to 11, and the
        // halves meet at column 32.
        plat::SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
        SDL_Rect left{0, 0, w / 2, h}, right{w / 2, 0, w - w / 2, h}, top{0, 0, w, h / 4};
        SDL_FillRect(s.get(), &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
        SDL_FillRect(s.get(), &right, SDL_MapRGBA(s->format, 0, 0, 255, 255));
        SDL_FillRect(s.get(), &top, SDL_MapRGBA(s->format, 0, 255, 0, 255));
        return plat::SdlTexture::fromSurface("pattern", std::move(s));
    }
    void writePng(const std::string& name, int w, int h, eng::Color4B c) {
        // This texture has not been drawn, so it still has the surface that is saved here.
        auto t = solid(c, w, h);
        ASSERT_EQ(IMG_SavePNG(t->surface(), (dir / "assets" / name).c_str()), 0);
    }
    void writeFile(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / "assets" / name, std::ios::binary) << bytes;
    }
    std::string readFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    // Draws the frame and keeps it for probing.
    void draw() {
        h_.frame();
        frame_ = renderer().readOutput();
        ASSERT_TRUE(frame_);
    }
    // The pixel at window pixel (x, y), y down.
    eng::Color4B at(int x, int y) const { return pixelOf(frame_.get(), x, y); }
    // Expects four bytes a pixel in the order R, G, B, A, and x, y inside the surface. Rows are
    // stepped by pitch, in bytes, since a row may be padded.
    static eng::Color4B pixelOf(SDL_Surface* s, int x, int y) {
        const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Design point (y up) to the frame's pixel.
    eng::Color4B atDesign(float x, float y) const {
        // On a 2048 x 1536 frame, design (100, 100) reads pixel (200, 1336). y must be above 0: 0
        // would give the row just past the last.
        const float sx = static_cast<float>(frame_->w) / 1024.f, sy = static_cast<float>(frame_->h) / 768.f;
        return at(static_cast<int>(x * sx), static_cast<int>(static_cast<float>(frame_->h) - y * sy));
    }
    void saveFrame(const std::string& name) { IMG_SavePNG(frame_.get(), ("/tmp/" + name).c_str()); }
    int logsWith(const std::string& text) const {
        int n = 0;
        // Counts lines, not occurrences: a line with the text twice adds one.
        for (const auto& l : h_.logs) n += l.find(text) != std::string::npos;
        return n;
    }

    fs::path dir;
    test::Harness h_;
    // Declared after h_, so it is destroyed before the engine it was created on.
    std::unique_ptr<plat::Platform> platform;
    eng::Layer* layer_ = nullptr;
    std::shared_ptr<SDL_Surface> frame_;
};

inline bool near(eng::Color4B a, eng::Color4B b, int tol = 3) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
}
namespace eng {
// Lives in eng so that argument-dependent lookup finds it when a test streams a colour; int()
// prints numbers, not characters.
inline std::ostream& operator<<(std::ostream& os, Color4B c) {
    return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
}  // namespace eng
