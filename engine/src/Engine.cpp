#include "eng/Engine.h"

#include <cstdio>
#include <cstdlib>

#include "EngineInternals.h"
#include "eng/Assert.h"
#include "eng/Node.h"
#include "eng/Scene.h"

namespace eng {

namespace {

// With no audio device the game runs silent, but effects still get ids.
class SilentAudio : public AudioEngine {
public:
    void playBackgroundMusic(const std::string&, bool) override {}
    // The stored value is the clamped one, so setting 1.7 reads back as 1.
    void setBackgroundMusicVolume(float v) override { volume_ = v < 0 ? 0 : (v > 1 ? 1 : v); }
    float getBackgroundMusicVolume() const override { return volume_; }
    unsigned playEffect(const std::string&, bool, float, float, float) override {
        // Zero is skipped when the counter wraps, so no effect gets id 0: the first gets 1, and so
        // does the one after the largest unsigned value.
        if (++next_ == 0) next_ = 1;
        return next_;
    }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}

private:
    float volume_ = 1;
    unsigned next_ = 0;
};

// The desktop shows no advertising. Where an ad would have come is a note for the developer
// (--verbose, the trace); a parent's terminal hears nothing of it.
class LoggingAds : public AdBridge {
public:
    explicit LoggingAds(Engine& e) : e_(e) {}
    void setup() override { e_.note("ads: no advertising in this build; nothing will be shown"); }
    void showFullScreenAd() override {
        e_.note("ads: no advertising in this build (the game would show a full-screen ad here; nothing is shown)");
    }
    void showBannerAd() override {
        e_.note("ads: no advertising in this build (the game would show a banner here; nothing is shown)");
    }

private:
    Engine& e_;
};

class NoHost : public HostCalls {
public:
    StringMethod findStaticMethod(const std::string&, const std::string&, const std::string&) override {
        return {};
    }
};

// Loads nothing; pictures become placeholders. Used until a platform installs its loader.
class NullLoader : public ResourceLoader {
public:
    std::shared_ptr<Texture> loadTexture(const std::string&) override { return nullptr; }
    std::shared_ptr<Texture> makePlaceholderTexture(const std::string& name) override {
        return std::make_shared<Texture>(name, 64, 64);
    }
    std::shared_ptr<Font> loadFont(const std::string&, float) override { return nullptr; }
    std::optional<ParticleConfig> loadParticles(const std::string&) override { return std::nullopt; }
};

// Letters of a font that could not be loaded: blank, but with sensible advances so that a
// label still has its size and its letters.
class PlaceholderFont : public Font {
public:
    // A size of zero or less becomes 12, which keeps the metrics positive. size_ has to be set
    // before the body calls lineHeight(). With size 20 a letter advances 12 and is 24 tall.
    explicit PlaceholderFont(float size) : size_(size > 0 ? size : 12) {
        glyph_.advance = size_ * 0.6f;
        glyph_.size = {size_ * 0.6f, lineHeight()};
    }
    Glyph glyph(char32_t) override { return glyph_; }
    std::shared_ptr<Texture> shadowGlyph(char32_t, int) override { return nullptr; }
    float kerning(char32_t, char32_t) override { return 0; }
    float lineHeight() const override { return size_ * 1.2f; }
    float ascent() const override { return size_; }

private:
    float size_;
    Glyph glyph_;
};

}  // namespace

// Gives other sources the logging bridge, whose class is local to this file. The bridge keeps a
// reference to the engine and must not outlive it.
std::unique_ptr<AdBridge> makeLoggingAds(Engine& engine) { return std::make_unique<LoggingAds>(engine); }

Engine* Engine::current_ = nullptr;

Engine::Engine()
    : director_(*this),
      internals_(std::make_unique<Internals>(*this)),
      textures_(*this),
      random_(std::make_unique<Random>()),
      audio_(std::make_unique<SilentAudio>()),
      ads_(std::make_unique<LoggingAds>(*this)),
      host_(std::make_unique<NoHost>()),
      loader_(std::make_unique<NullLoader>()) {
    // The newest engine becomes the current one; an earlier one does not become current again when
    // this one goes.
    current_ = this;
}

Engine::~Engine() {
    // Scenes first, while the services their nodes may call are still here.
    director_.reset();
    // Nodes retired by the reset go now, while the scheduler, the actions and the dispatcher still
    // exist and current_ still leads here.
    internals_->graveyard.clear();
    // If a newer engine has taken over as current, it stays so.
    if (current_ == this) current_ = nullptr;
}

Engine& Engine::current() {
    // No engine to give: a release build stops too, with the line, rather than hand out nothing.
    if (!ZUVA_GUARD(current_, "Engine::current() with no engine: make an eng::Engine (a platform's or a test's) first"))
        std::abort();
    return *current_;
}
bool Engine::hasCurrent() { return current_ != nullptr; }

EventDispatcher& Engine::events() { return internals_->events; }

EngineCounts Engine::counts() const {
    return {internals_->actions.size(), internals_->scheduler.timerCount(), internals_->events.listenerCount()};
}

// The setters for services ignore null, so the service in place stays. A replacement destroys the
// old service at once, so no reference to it may be kept across the call.
void Engine::setAudio(std::unique_ptr<AudioEngine> audio) {
    if (audio) audio_ = std::move(audio);
}
void Engine::setAds(std::unique_ptr<AdBridge> ads) {
    if (ads) ads_ = std::move(ads);
}
void Engine::setHost(std::unique_ptr<HostCalls> host) {
    if (host) host_ = std::move(host);
}
void Engine::setLoader(std::unique_ptr<ResourceLoader> loader) {
    if (loader) loader_ = std::move(loader);
}
void Engine::setRandom(std::unique_ptr<Random> random) {
    if (random) random_ = std::move(random);
}
// Null brings back the built-in observer, so observer_ can be called without a check. The engine
// doesn't own the observer, which must live until it is replaced.
void Engine::setObserver(EngineObserver* observer) { observer_ = observer ? observer : &defaultObserver_; }

std::shared_ptr<Font> Engine::font(const std::string& file, float size) {
    // Sizes are compared in whole hundredths, cut off and not rounded: 24.5 and 24.504 both give
    // 2450 and share one font.
    const auto key = std::make_pair(file, static_cast<int>(size * 100));
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    std::shared_ptr<Font> f = loader_->loadFont(file, size);
    if (!f) {
        reportMissing(file, "font missing or unreadable");
        // Cached like a real font, so the loader isn't asked again for this file and size.
        f = std::make_shared<PlaceholderFont>(size);
    }
    fonts_[key] = f;
    return f;
}

ParticleConfig Engine::particles(const std::string& file) {
    auto it = particles_.find(file);
    if (it == particles_.end()) {
        std::optional<ParticleConfig> cfg = loader_->loadParticles(file);
        if (!cfg) {
            reportMissing(file, "particle file missing or unreadable");
            cfg = ParticleConfig{};
        }
        // The texture is dropped from the cached entry when it can be found again by name. A
        // reference held here would keep the picture in use after the scenes showing it have gone.
        if (!cfg->textureFile.empty()) cfg->texture.reset();
        it = particles_.emplace(file, std::move(*cfg)).first;
    }
    // A copy, so that the texture fetched next, and whatever the caller changes, stay out of the
    // cache.
    ParticleConfig config = it->second;
    if (!config.textureFile.empty()) config.texture = textures_.get(config.textureFile);
    return config;
}

void Engine::reportMissing(const std::string& file, const std::string& why) {
    // insert() gives false for a file already in the set, so later failures of the same file are
    // silent, even with another reason.
    if (!missing_.insert(file).second) return;
    log("asset: " + file + ": " + why);
    observer_->onMissingAsset(file);
}

void Engine::log(const std::string& line) {
    observer_->onLog(line);
    if (logSink_) {
        logSink_->write(line);
    } else {
        std::fprintf(stderr, "zuva: %s\n", line.c_str());
    }
}

void Engine::note(const std::string& line) {
    if (verbose_) {
        log(line);
    } else {
        observer_->onLog(line);
    }
}

void Engine::postTouch(TouchPhase phase, int id, Vec2 designPoint) {
    input_.push_back({false, phase, id, designPoint, false, KeyCode::Unknown});
}

void Engine::postTouchInWindow(TouchPhase phase, int id, Vec2 windowPixel) {
    const View* view = director_.getView();
    // Converted when posted, with the view of that moment. Without a view the pixel is taken as a
    // design point unchanged.
    postTouch(phase, id, view ? view->windowToDesign(windowPixel) : windowPixel);
}

void Engine::postKey(bool pressed, KeyCode key) {
    input_.push_back({true, TouchPhase::Began, 0, {}, pressed, key});
}

void Engine::deliverInput() {
    // Input that a handler posts while the frame's input is delivered (a key that presses a
    // button posts the tap a finger would make) is heard in the same frame, after what came
    // before it, so a key's tap happens when the key is pressed. A few rounds at most: a handler
    // that kept posting would wait for the next frame.
    constexpr int kRounds = 4;
    InputDispatcher& events = internals_->events;
    for (int round = 0; round < kRounds && !input_.empty(); ++round) deliverBatch(events);
}

void Engine::deliverBatch(InputDispatcher& events) {
    std::deque<InputEvent> batch;
    batch.swap(input_);
    for (const InputEvent& ev : batch) {
        if (ev.isKey) {
            if (ev.pressed) events.keyPressed(ev.key);
            else events.keyReleased(ev.key);
            continue;
        }
        switch (ev.phase) {
            case TouchPhase::Began: events.touchBegan(ev.id, ev.at); break;
            case TouchPhase::Moved: events.touchMoved(ev.id, ev.at); break;
            case TouchPhase::Ended: events.touchEnded(ev.id, ev.at); break;
            case TouchPhase::Cancelled: events.touchCancelled(ev.id, ev.at); break;
        }
    }
}

void Engine::stepFrame(double dt) {
    ++frames_;
    realTime_ += dt;
    // The clock moves first, so that input of this frame happens at this frame's time: what a
    // tap starts is measured from the frame that heard the tap.
    const bool running = !director_.isPaused();
    if (running) gameTime_ += dt;
    deliverInput();
    if (running) {
        director_.releaseHeld();
        internals_->scheduler.fireTimers(gameTime_);
        internals_->actions.update(dt);
        internals_->scheduler.updateNodes(dt);
        director_.advanceTransition(dt);
    }
    // Destroying a node can retire others (a scene's last callbacks); empty until nothing is left.
    while (!internals_->graveyard.empty()) {
        std::vector<std::unique_ptr<Node>> dead;
        dead.swap(internals_->graveyard);
        dead.clear();
    }
    // A scene has gone: its pictures go with it, unless the scenes still here show them.
    if (director_.scenesGone() != scenesSeenGone_) {
        scenesSeenGone_ = director_.scenesGone();
        textures_.trim();
    }
}

}  // namespace eng
