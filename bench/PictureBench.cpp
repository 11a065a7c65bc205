// What opening the level screen costs the frame that opens it: its sixteen pictures decoded
// there and then (the reference), against the same pictures handed to the workers, where the
// frame pays only for reading each file's header. Also the ahead path's total, to the last
// picture decoded and uploaded, which the frames after it share.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "eng/Engine.h"
#include "plat/Platform.h"
#include "plat/sdl/AssetLoader.h"
#include "plat/sdl/SdlRenderer.h"

namespace {

std::vector<std::string> levelScreenPictures() {
    std::vector<std::string> all{"LS_BG.png", "LVL_Home_btn.png"};
    for (int k = 1; k <= 14; ++k) all.push_back("LVL_level_" + std::to_string(k) + ".png");
    return all;
}

struct Game {
    explicit Game(bool ahead) {
        plat::Options o;
        o.headless = true;
        o.audio = false;
        o.assetDir = ZUVA_BENCH_ASSET_DIR;
        std::string error;
        platform = plat::Platform::create(engine, o, &error);
        loader().decodeAhead(ahead);
    }
    plat::AssetLoader& loader() { return static_cast<plat::AssetLoader&>(engine.loader()); }
    eng::Engine engine;
    std::unique_ptr<plat::Platform> platform;
};

void load(benchmark::State& state, bool ahead, bool toTheEnd) {
    Game game(ahead);
    auto& renderer = *static_cast<plat::SdlRenderer*>(game.engine.renderer());
    const std::vector<std::string> files = levelScreenPictures();
    for (auto _ : state) {
        std::vector<std::shared_ptr<eng::Texture>> made;
        for (const std::string& f : files) made.push_back(game.loader().loadTexture(f));
        if (toTheEnd)
            for (auto& t : made) static_cast<plat::SdlTexture&>(*t).textureFor(renderer.context());
        state.PauseTiming();
        for (auto& t : made) static_cast<plat::SdlTexture&>(*t).surface();  // let the workers finish
        made.clear();
        state.ResumeTiming();
    }
}

void BM_LevelScreenPicturesDecodedInTheFrame(benchmark::State& state) { load(state, false, false); }
void BM_LevelScreenPicturesHandedToWorkers(benchmark::State& state) { load(state, true, false); }
void BM_LevelScreenPicturesAheadToTheLastUpload(benchmark::State& state) { load(state, true, true); }

}  // namespace

BENCHMARK(BM_LevelScreenPicturesDecodedInTheFrame)->Unit(benchmark::kMillisecond);
// Each iteration waits (untimed) for the workers to finish, so a fixed count keeps the run short.
BENCHMARK(BM_LevelScreenPicturesHandedToWorkers)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_LevelScreenPicturesAheadToTheLastUpload)->Unit(benchmark::kMillisecond)->Iterations(30);

BENCHMARK_MAIN();
