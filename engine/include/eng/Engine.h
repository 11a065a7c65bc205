#pragma once
// The engine: one object that owns the director, the scheduler, the actions, the event
// dispatcher, the caches and the services, and runs the frame. The scheduler, the actions and
// the dispatch of input are its internals: a game schedules and runs actions on nodes and adds
// listeners through events().
//
// Each frame: the game clock advances, queued input is delivered, then schedules fire, then actions step, then nodes
// that simulate update, then the transition advances, then the scene is drawn, then removed
// nodes and replaced scenes are destroyed. Pause stops the game clock: no schedule, action,
// update or transition moves until resume.
//
// There is one current engine per process (the platform's or a test's); nodes reach it through
// Engine::current().

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "eng/Application.h"
#include "eng/Director.h"
#include "eng/EventDispatcher.h"
#include "eng/Random.h"
#include "eng/Renderer.h"
#include "eng/Resources.h"
#include "eng/Services.h"

namespace eng {

class InputDispatcher;

// Hooks for whoever watches the game from outside (the driver's trace, tests).
class EngineObserver {
public:
    virtual ~EngineObserver() = default;
    virtual void onSceneStarted(const std::string& name) { (void)name; }
    virtual void onInputSwitch(bool enabled) { (void)enabled; }
    virtual void onPause() {}
    virtual void onResume() {}
    virtual void onMissingAsset(const std::string& file) { (void)file; }
    virtual void onCapture(const std::string& file) { (void)file; }
    virtual void onLog(const std::string& line) { (void)line; }
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// What the engine holds on the game's behalf: running actions, pending schedules and live
// listeners. A leak shows as counts that keep growing from one visit of a scene to the next.
struct EngineCounts {
    size_t actions = 0;
    size_t schedules = 0;
    size_t listeners = 0;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this process. Creating an engine makes it current; destroying it clears it.
    static Engine& current();
    static bool hasCurrent();

    Director& director() { return director_; }
    // Adding listeners and the global input switch.
    EventDispatcher& events();
    EngineCounts counts() const;
    TextureCache& textures() { return textures_; }
    Random& random() { return *random_; }

    // --- services (defaults: silent audio, an ad bridge that shows nothing, no host calls) -----
    AudioEngine& audio() { return *audio_; }
    AdBridge& ads() { return *ads_; }
    HostCalls& host() { return *host_; }
    ResourceLoader& loader() { return *loader_; }
    bool loaderIs(const ResourceLoader* loader) const { return loader_.get() == loader; }
    void setAudio(std::unique_ptr<AudioEngine> audio);
    void setAds(std::unique_ptr<AdBridge> ads);
    void setHost(std::unique_ptr<HostCalls> host);
    void setLoader(std::unique_ptr<ResourceLoader> loader);
    void setRandom(std::unique_ptr<Random> random);
    // The renderer is the platform's; null means nothing is drawn (pure logic tests).
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* renderer() const { return renderer_; }
    void setObserver(EngineObserver* observer);
    EngineObserver& observer() { return *observer_; }
    void setLogSink(LogSink* sink) { logSink_ = sink; }
    void setApplication(Application* app) { app_ = app; }
    Application* application() const { return app_; }
    ContextAttrs& contextAttrs() { return contextAttrs_; }

    // --- files ------------------------------------------------------------------------------
    void setAssetDir(std::string dir) { assetDir_ = std::move(dir); }
    const std::string& assetDir() const { return assetDir_; }
    // The folder for files the game writes; empty when there is none.
    void setWritablePath(std::string dir) { writablePath_ = std::move(dir); }
    const std::string& writablePath() const { return writablePath_; }

    // --- assets the nodes share -------------------------------------------------------------
    // Never null: a missing font gives a placeholder font.
    std::shared_ptr<Font> font(const std::string& file, float size);
    // Empty config (emits nothing) when the file is missing. Read once; a texture named by the
    // file comes from the texture cache at each call, so the description kept here never keeps a
    // picture (or the atlas page it is on) alive after the scenes that showed it have gone.
    ParticleConfig particles(const std::string& file);
    // Logs a missing or broken asset, once per name.
    void reportMissing(const std::string& file, const std::string& why);
    const std::set<std::string>& missingAssets() const { return missing_; }

    // A line a user must read (a failure, a setting ignored, where a share went): to the log
    // sink, or the terminal.
    void log(const std::string& line);
    // A developer's note (the renderer chosen, the advertising bridge): to the trace always, to
    // the terminal only when verbose.
    void note(const std::string& line);
    void setVerbose(bool verbose) { verbose_ = verbose; }
    bool verbose() const { return verbose_; }

    // --- input --------------------------------------------------------------------------------
    // Queued and delivered at the start of the next frame, in order; what a handler posts while
    // they are delivered is delivered in that same frame, after them.
    void postTouch(TouchPhase phase, int id, Vec2 designPoint);
    void postTouchInWindow(TouchPhase phase, int id, Vec2 windowPixel);
    void postKey(bool pressed, KeyCode key);

    // --- the frame ----------------------------------------------------------------------------
    // Advances the game by `dt`: input, timers, actions, updates, the fade, then what the frame
    // retired is freed. It draws nothing: the host draws the frame after it, with
    // director().drawFrame(), when and where it shows one.
    void stepFrame(double dt);
    // Game time: stops while paused. Real time: every step counts.
    double gameTime() const { return gameTime_; }
    double realTime() const { return realTime_; }
    uint64_t frameCount() const { return frames_; }

private:
    // The managers and the frame's bookkeeping, defined in the engine's sources alone.
    struct Internals;
    friend Internals& internals(Engine& engine);

    struct InputEvent {
        bool isKey;
        TouchPhase phase;
        int id;
        Vec2 at;
        bool pressed;
        KeyCode key;
    };
    void deliverInput();
    void deliverBatch(InputDispatcher& events);

    static Engine* current_;
    EngineObserver defaultObserver_;
    EngineObserver* observer_ = &defaultObserver_;
    LogSink* logSink_ = nullptr;
    bool verbose_ = false;
    Director director_;
    std::unique_ptr<Internals> internals_;
    TextureCache textures_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<AudioEngine> audio_;
    std::unique_ptr<AdBridge> ads_;
    std::unique_ptr<HostCalls> host_;
    std::unique_ptr<ResourceLoader> loader_;
    Renderer* renderer_ = nullptr;
    Application* app_ = nullptr;
    ContextAttrs contextAttrs_;
    std::string assetDir_;
    std::string writablePath_;
    std::map<std::pair<std::string, int>, std::shared_ptr<Font>> fonts_;
    std::map<std::string, ParticleConfig> particles_;
    std::set<std::string> missing_;
    std::deque<InputEvent> input_;
    double gameTime_ = 0;
    double realTime_ = 0;
    uint64_t frames_ = 0;
    unsigned scenesSeenGone_ = 0;
};

// The ad bridge an engine starts with: it shows nothing and says so in the log.
std::unique_ptr<AdBridge> makeLoggingAds(Engine& engine);

}  // namespace eng
