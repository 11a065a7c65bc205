// What building a round costs, for every activity: the game's own scene factory, timed alone,
// while the round before it runs, as a right answer asks for it. An activity's first round is
// built before the timing starts (it brings the activity's dressing); each timed round is one
// after it, and the engine then plays the fade into it, so the round before goes and the texture
// cache trims as in play.
//
// Three ways, each in the same run:
//  - Decoded: pictures decode when asked for (headless runs).
//  - Ahead: pictures decode on workers and upload after each frame (a window).
//  - Warm, the reference: every picture the activity can show is decoded and held beforehand,
//    so the figure is the round's own work with no picture to load.
// Each reports the mean of its rounds (the benchmark's time), their median and the worst of them,
// and the activity's first round for comparison ("first_ms"; the warm one's is cold too).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/Activities.h"
#include "app/AppDelegate.h"
#include "eng/Director.h"
#include "eng/Engine.h"
#include "eng/Random.h"
#include "eng/Scene.h"
#include "eng/Services.h"
#include "plat/Platform.h"
#include "plat/sdl/AssetLoader.h"
#include "plat/sdl/SdlRenderer.h"

namespace {

enum class Way { Decoded, Ahead, Warm };

constexpr double kFrame = 1.0 / 60;
constexpr int kRounds = 24;

// The ads bridge's lines, one a round, are not the benchmark's.
class Quiet : public eng::LogSink {
public:
    void write(const std::string&) override {}
};

class Game {
public:
    explicit Game(Way way) : way_(way) {
        engine_.setRandom(std::make_unique<eng::Random>(1));
        engine_.setLogSink(&quiet_);
        plat::Options o;
        o.headless = true;
        o.audio = false;
        o.assetDir = ZUVA_BENCH_ASSET_DIR;
        std::string error;
        platform_ = plat::Platform::create(engine_, o, &error);
        loader().decodeAhead(way == Way::Ahead);
        // The reference keeps everything it has seen.
        if (way == Way::Warm) engine_.textures().setIdleBudget(size_t{1} << 40);
        platform_->launch(app_);
    }
    ~Game() {
        engine_.director().reset();
        platform_.reset();
    }

    plat::AssetLoader& loader() { return static_cast<plat::AssetLoader&>(engine_.loader()); }

    // The fade into the round just asked for, and a little after: the round before has gone.
    void play(double seconds) {
        auto& renderer = *static_cast<plat::SdlRenderer*>(engine_.renderer());
        for (double t = 0; t < seconds; t += kFrame) {
            engine_.stepFrame(kFrame);
            if (way_ == Way::Ahead) loader().uploadSome(renderer.context(), 0.004);
        }
    }

    void enter(std::unique_ptr<eng::Scene> round) {
        engine_.director().replaceScene(std::move(round), 1.0);
        play(1.2);
    }

private:
    Way way_;
    Quiet quiet_;
    eng::Engine engine_;
    std::unique_ptr<plat::Platform> platform_;
    AppDelegate app_;
};

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void rounds(benchmark::State& state, int activity, Way way) {
    Game game(way);
    auto start = std::chrono::steady_clock::now();
    std::unique_ptr<eng::Scene> first = createActivityScene(activity);
    const double firstRound = secondsSince(start);
    game.enter(std::move(first));
    if (way == Way::Warm)
        for (int i = 0; i < 60; ++i) game.enter(createActivityScene(activity));  // every picture seen
    std::vector<double> took;
    for (auto _ : state) {
        start = std::chrono::steady_clock::now();
        std::unique_ptr<eng::Scene> round = createActivityScene(activity);
        took.push_back(secondsSince(start));
        state.SetIterationTime(took.back());
        game.enter(std::move(round));
    }
    std::sort(took.begin(), took.end());
    state.counters["first_ms"] = firstRound * 1000;
    state.counters["median_ms"] = took[took.size() / 2] * 1000;
    state.counters["worst_ms"] = took.back() * 1000;
}

}  // namespace

// The three ways of each activity one after the other, so that each ratio is of one moment of a
// shared machine.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const struct {
        const char* name;
        Way way;
    } ways[] = {{"Warm", Way::Warm}, {"Decoded", Way::Decoded}, {"Ahead", Way::Ahead}};
    for (int activity = 1; activity <= 14; ++activity)
        for (const auto& w : ways)
            benchmark::RegisterBenchmark(("Round" + std::string(w.name) + "/" + std::to_string(activity)).c_str(),
                                         [activity, way = w.way](benchmark::State& s) { rounds(s, activity, way); })
                ->UseManualTime()
                ->Iterations(kRounds)
                ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
