// The engine's frame cost without drawing: the scene graph, actions and schedules of a busy
// activity screen. The reference case in the same run is an empty frame, so the figures read as
// ratios on a noisy, shared machine.

#include <benchmark/benchmark.h>

#include "Harness.h"
#include "eng/Actions.h"
#include "eng/Layer.h"
#include "eng/Sprite.h"

using namespace eng;

namespace {

void EmptyFrame(benchmark::State& state) {
    test::Harness h;
    h.launch(Layer::create());
    for (auto _ : state) h.frame();
}
BENCHMARK(EmptyFrame);

// Sprites each running a four-step sequence forever (move, scale, tint, callback), plus a
// repeating schedule per sprite: more motion than any screen of the game has.
void BusyFrame(benchmark::State& state) {
    test::Harness h;
    auto* layer = h.launch(Layer::create());
    int calls = 0;
    for (int i = 0; i < state.range(0); ++i) {
        auto* s = layer->addChild(Sprite::create("V1_Object_" + std::to_string(i % 26) + ".png"));
        s->setPosition(static_cast<float>(i % 32) * 32, static_cast<float>(i / 32) * 32);
        s->runAction(act::repeatForever(act::sequence(act::moveBy(0.3, {10, 0}), act::scaleTo(0.2, 1.2f),
                                                      act::tintTo(0.2, 255, 0, 0), act::call([&] { ++calls; }))));
        s->schedule([&] { ++calls; }, 0.5, "tick");
    }
    for (auto _ : state) h.frame();
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(BusyFrame)->Arg(200)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
