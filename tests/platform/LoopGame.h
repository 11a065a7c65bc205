#pragma once
// A game of one layer for tests of the platform's windowed loop (on SDL's dummy video driver).

#include <functional>
#include <memory>

#include "eng/Director.h"
#include "eng/Engine.h"
#include "eng/Layer.h"
#include "eng/Scene.h"
#include "eng/View.h"

namespace test {

// Runs the platform's windowed loop on a game of one layer: `frame(n)` is called in each frame
// the loop steps (n from 0), and may push SDL events for the loop to take before the next one;
// the loop ends when it returns false.
class LoopGame : public eng::Application {
public:
    LoopGame(eng::Engine& engine, std::function<void(eng::Layer&)> build, std::function<bool(int)> frame)
        : engine_(engine), build_(std::move(build)), frame_(std::move(frame)) {}

    bool applicationDidFinishLaunching() override {
        auto& director = engine_.director();
        director.setView(director.createView("finger"));
        director.getView()->setDesignResolutionSize(1024, 768, eng::ResolutionPolicy::ExactFit);
        auto layer = eng::createNode<Stepper>();
        layer->game = this;
        layer->scheduleUpdate();
        build_(*layer);
        director.runWithScene(eng::Scene::createWith(std::move(layer)));
        return true;
    }
    // A scene for the loop to go on in (a scene change), its frames counted on from `n`.
    std::unique_ptr<eng::Scene> sceneFrom(int n) {
        auto layer = eng::createNode<Stepper>();
        layer->game = this;
        layer->frames = n;
        layer->scheduleUpdate();
        return eng::Scene::createWith(std::move(layer));
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

private:
    struct Stepper : eng::Layer {
        LoopGame* game = nullptr;
        int frames = 0;
        void update(double) override {
            if (!game->frame_(frames++)) eng::Engine::current().director().end();
        }
    };
    eng::Engine& engine_;
    std::function<void(eng::Layer&)> build_;
    std::function<bool(int)> frame_;
};

}  // namespace test
