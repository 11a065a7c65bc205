#pragma once
// The trace: what the game does that a player or a parent would notice, one JSON line per
// event, each stamped with the driver's virtual clock. The game is watched only through the
// engine's seams: recording decorators around the audio engine, the ad bridge and the host
// calls, and an engine observer for scenes, the input switch, pause, missing assets, captures.

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "drv/Json.h"
#include "eng/Engine.h"
#include "eng/Services.h"

namespace drv {

class Trace {
public:
    // `clock` gives the time stamped on every line; `out` may be null (no trace written).
    Trace(std::ostream* out, std::function<double()> clock) : out_(out), clock_(std::move(clock)) {}

    // A line already holding "t" and "ev"; add fields, then write() it.
    JsonObject line(const std::string& ev) const;
    void write(const JsonObject& line);
    void flush();
    long long linesWritten() const { return lines_; }
    // A write or flush that did not reach the file (a full disk): the trace is no longer the
    // whole story, and the run must say so. `failure()` holds the system's reason.
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }

    // Kept for whoever drives the game: how many scenes have started, and the last one's name.
    void sceneStarted(const std::string& name) {
        ++scenes_;
        scene_ = name;
    }
    long long scenesStarted() const { return scenes_; }
    const std::string& sceneName() const { return scene_; }

private:
    long long scenes_ = 0;
    std::string scene_;
    std::ostream* out_;
    std::function<double()> clock_;
    long long lines_ = 0;
    std::string failure_;
    void check();
};

// Records every sound request and passes it on to `inner`; with no inner engine it is silent
// itself and hands out ids 1, 2, 3 ...
class TracingAudio : public eng::AudioEngine {
public:
    TracingAudio(Trace& trace, std::unique_ptr<eng::AudioEngine> inner = nullptr)
        : trace_(trace), inner_(std::move(inner)) {}
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override;
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    // Not a line of the trace: what is heard and when does not change.
    void preloadEffect(const std::string& file) override {
        if (inner_) inner_->preloadEffect(file);
    }
    void stopAllEffects() override;
    void pauseAll() override;
    void resumeAll() override;
    eng::AudioEngine* inner() const { return inner_.get(); }

private:
    Trace& trace_;
    std::unique_ptr<eng::AudioEngine> inner_;
    float volume_ = 1;
    unsigned lastId_ = 0;
};

// An advertising bridge, recorded: each request is a line, then goes on to the bridge inside
// (the desktop's, which shows nothing and says so in the log).
class TracingAds : public eng::AdBridge {
public:
    TracingAds(Trace& trace, std::unique_ptr<eng::AdBridge> inner) : trace_(trace), inner_(std::move(inner)) {}
    void setup() override;
    void showFullScreenAd() override;
    void showBannerAd() override;

private:
    Trace& trace_;
    std::unique_ptr<eng::AdBridge> inner_;
};

// Host calls, recorded: a lookup that finds nothing is a line at once ("found":false); a method
// that exists is recorded, with its argument, each time the game calls it.
class TracingHost : public eng::HostCalls {
public:
    TracingHost(Trace& trace, std::unique_ptr<eng::HostCalls> inner) : trace_(trace), inner_(std::move(inner)) {}
    StringMethod findStaticMethod(const std::string& className, const std::string& method,
                                  const std::string& signature) override;

private:
    Trace& trace_;
    std::unique_ptr<eng::HostCalls> inner_;
};

class TraceObserver : public eng::EngineObserver {
public:
    explicit TraceObserver(Trace& trace) : trace_(trace) {}
    void onSceneStarted(const std::string& name) override;
    void onInputSwitch(bool enabled) override;
    void onPause() override;
    void onResume() override;
    void onMissingAsset(const std::string& file) override;
    // Only the file's name goes into the trace: the writable folder differs between machines.
    void onCapture(const std::string& path) override;

private:
    Trace& trace_;
};

}  // namespace drv
