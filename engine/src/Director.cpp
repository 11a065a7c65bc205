#include "eng/Director.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "EngineInternals.h"
#include "eng/Engine.h"
#include "eng/Renderer.h"
#include "eng/Scene.h"

namespace eng {

namespace {
constexpr Size kDefaultDesign{1024, 768};

// The demangled name sits in a malloc'ed buffer, copied into out before it is freed. If demangling
// fails, the mangled name is used.
std::string demangle(const char* mangled) {
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && plain ? plain : mangled;
    std::free(plain);
    // The class name without its namespaces (template arguments do not occur here).
    if (const size_t colons = out.rfind("::"); colons != std::string::npos) out.erase(0, colons + 2);
    return out;
}
}  // namespace

Director::Director(Engine& engine) : engine_(engine) {}
Director::~Director() { reset(); }

std::unique_ptr<View> Director::createView(const std::string& name) {
    if (viewMaker_) return viewMaker_(name);
    return std::make_unique<View>(name, kDefaultDesign);
}

Size Director::getWinSize() const {
    if (!view_) return kDefaultDesign;
    return view_->getDesignResolutionSize();
}

// A scene goes by the class of its first child; typeid on a reference gives the child's real type,
// not Node.
std::string Director::sceneName(const Scene& scene) {
    const auto& children = scene.getChildren();
    if (children.empty()) return "Scene";
    const Node& first = *children.front();
    return demangle(typeid(first).name());
}

void Director::runWithScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    if (running_) {
        replaceScene(std::move(scene));
        return;
    }
    running_ = std::move(scene);
    running_->onEnter();
    engine_.observer().onSceneStarted(sceneName(*running_));
}

// A scene that has already been replaced may still have a callback in flight (its last action
// step, say); its wish to move on came too late and is dropped.
bool Director::asksForRunningScene() const {
    // With no origin node to judge by, or no scene running, the request counts as valid.
    const Node* origin = internals(engine_).origin;
    return !origin || !running_ || origin->getScene() == running_.get();
}

void Director::replaceScene(const SceneMaker& makeScene, double fadeSeconds) {
    if (!makeScene || !asksForRunningScene()) return;
    if (gate_ && running_ && !gate_(*running_)) {
        held_ = makeScene;
        heldFade_ = fadeSeconds;
        return;
    }
    install(makeScene(), fadeSeconds);
}

void Director::releaseHeld() {
    if (!held_ || (gate_ && running_ && !gate_(*running_))) return;
    const SceneMaker make = std::move(held_);
    held_ = nullptr;
    install(make(), heldFade_);
}

void Director::replaceScene(std::unique_ptr<Scene> scene, double fadeSeconds) {
    if (!asksForRunningScene()) return;
    install(std::move(scene), fadeSeconds);
}

void Director::install(std::unique_ptr<Scene> scene, double fadeSeconds) {
    if (!scene) return;
    held_ = nullptr;  // a scene asked for since a held one overrules it
    if (!running_) {
        runWithScene(std::move(scene));
        return;
    }
    // A second replacement during a fade: the scene that was fading out goes at once.
    retireOutgoing();
    running_->onExit();
    outgoing_ = std::move(running_);
    running_ = std::move(scene);
    running_->onEnter();
    fadeTotal_ = std::max(0.0, fadeSeconds);
    fadeElapsed_ = 0;
    if (fadeTotal_ <= 0) retireOutgoing();
    engine_.observer().onSceneStarted(sceneName(*running_));
}

void Director::pause() {
    if (paused_) return;
    paused_ = true;
    engine_.observer().onPause();
}

void Director::resume() {
    if (!paused_) return;
    paused_ = false;
    engine_.observer().onResume();
}

void Director::advanceTransition(double dt) {
    if (fadeTotal_ <= 0) return;
    fadeElapsed_ += dt;
    // The small margin takes up rounding in the summed dt, which might otherwise keep the old
    // scene a frame longer.
    if (fadeElapsed_ + 1e-9 >= fadeTotal_) {
        fadeTotal_ = 0;
        fadeElapsed_ = 0;
        retireOutgoing();
    }
}

void Director::retireOutgoing() {
    if (!outgoing_) return;
    internals(engine_).retire(std::move(outgoing_));
    ++scenesGone_;
}

void Director::drawFrame(Renderer& renderer) {
    const Size win = getWinSize();
    renderer.clear({0, 0, 0, 255}, {0, 0, win.width, win.height});
    if (fadeTotal_ <= 0) {
        if (running_) running_->visit(renderer, Affine{});
        return;
    }
    // First half: the old scene darkens to black; second half: the new one comes out of it.
    const double half = fadeTotal_ / 2;
    // With a 1 s fade, 0.25 s shows the old scene under black 0.5, alpha 128; 0.5 s has the new
    // scene under full black; 0.75 s is back at 0.5.
    double black;
    if (fadeElapsed_ < half) {
        if (outgoing_) outgoing_->visit(renderer, Affine{});
        black = fadeElapsed_ / half;
    } else {
        if (running_) running_->visit(renderer, Affine{});
        black = 1.0 - (fadeElapsed_ - half) / half;
    }
    const auto alpha = static_cast<uint8_t>(std::clamp(black, 0.0, 1.0) * 255.0 + 0.5);
    if (alpha > 0) renderer.fillRect({0, 0, win.width, win.height}, {0, 0, 0, alpha});
}

void Director::reset() {
    fadeTotal_ = 0;
    held_ = nullptr;
    if (running_) running_->onExit();
    outgoing_.reset();
    running_.reset();
}

}  // namespace eng
