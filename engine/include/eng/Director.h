#pragma once
// Scenes and the frame: the running scene, replacement through a fade, the design resolution,
// the frame interval, pause and resume.
//
// Replacing: the new scene becomes the running scene at once (its schedules and actions start
// then, and it hears touches and keys from that moment on, all through the fade); the old one is
// frozen (no schedules, actions or input) and shows while the screen fades to black, then the new
// one shows while it fades back in; the old scene is destroyed when the fade ends. A replacement
// asked for by a scene that is no longer the running one is ignored; given a maker, the director
// decides that before the next scene is built, so an ignored replacement builds nothing (a new
// scene's creation has effects of its own).

#include <functional>
#include <memory>
#include <string>

#include "eng/Math.h"
#include "eng/View.h"

namespace eng {

class Engine;
class Renderer;
class Scene;

class Director {
public:
    explicit Director(Engine& engine);
    ~Director();

    // --- the view ---------------------------------------------------------------------------
    View* getView() const { return view_.get(); }
    void setView(std::unique_ptr<View> view) { view_ = std::move(view); }
    // Makes a view for the platform's window (a platform installs the maker).
    std::unique_ptr<View> createView(const std::string& name);
    void setViewMaker(std::function<std::unique_ptr<View>(const std::string&)> maker) {
        viewMaker_ = std::move(maker);
    }
    // The design size once one is set, the frame size before.
    Size getWinSize() const;
    Size getVisibleSize() const { return getWinSize(); }
    Vec2 getVisibleOrigin() const { return {}; }

    void setAnimationInterval(double seconds) { interval_ = seconds > 0 ? seconds : interval_; }
    double getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool on) { stats_ = on; }
    bool isDisplayStats() const { return stats_; }

    // --- scenes -----------------------------------------------------------------------------
    void runWithScene(std::unique_ptr<Scene> scene);
    using SceneMaker = std::function<std::unique_ptr<Scene>()>;
    void replaceScene(const SceneMaker& makeScene, double fadeSeconds = 1.0);
    void replaceScene(std::unique_ptr<Scene> scene, double fadeSeconds = 1.0);
    Scene* getRunningScene() const { return running_.get(); }
    bool isInTransition() const { return fadeTotal_ > 0; }
    // The name of a scene as the game knows it: the class of its first layer.
    static std::string sceneName(const Scene& scene);
    // A platform whose files arrive while the game runs (a browser's) may hold the way on: a
    // replacement given a maker asks the gate first, with the running scene; while it says
    // no, nothing is built, the running scene plays on, and the replacement (the last one
    // asked for) is tried again at the start of every frame that runs. No gate: never held.
    using SceneGate = std::function<bool(const Scene& running)>;
    void setSceneGate(SceneGate gate) { gate_ = std::move(gate); }
    bool isHoldingReplacement() const { return static_cast<bool>(held_); }

    // --- the frame --------------------------------------------------------------------------
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // Draws the frame as it stands, for the platform: the picture it presents or saves.
    void drawFrame(Renderer& renderer);
    // Ends the program's loop at the end of this frame.
    void end() { ended_ = true; }
    bool hasEnded() const { return ended_; }
    // Drops every scene: the engine's shutdown, and a host's (a platform's, a test's or a
    // benchmark's) that must see the scenes go before the services they use.
    void reset();

private:
    // The engine's, in its frame.
    friend class Engine;
    void advanceTransition(double dt);
    void releaseHeld();
    // Counts the scenes that have gone (faded out or replaced), for whoever frees what they held.
    unsigned scenesGone() const { return scenesGone_; }

    // Whether the code asking for a replacement speaks for the running scene.
    bool asksForRunningScene() const;
    void install(std::unique_ptr<Scene> scene, double fadeSeconds);

    Engine& engine_;
    std::unique_ptr<View> view_;
    std::function<std::unique_ptr<View>(const std::string&)> viewMaker_;
    double interval_ = 1.0 / 60.0;
    bool stats_ = false;
    bool paused_ = false;
    bool ended_ = false;
    std::unique_ptr<Scene> running_;
    std::unique_ptr<Scene> outgoing_;
    double fadeTotal_ = 0;
    double fadeElapsed_ = 0;
    unsigned scenesGone_ = 0;
    SceneGate gate_;
    SceneMaker held_;
    double heldFade_ = 0;
    void retireOutgoing();
};

}  // namespace eng
