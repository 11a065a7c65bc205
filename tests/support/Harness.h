#pragma once
// The headless test harness: an engine with recording services and no window, virtual time in
// frames of 1/60 s, and input injected in design coordinates. A harness per case starts the
// engine fresh; scenes come up through the director as in the game (see show()).

#include <memory>
#include <string>
#include <vector>

#include "eng/Director.h"
#include "eng/Engine.h"
#include "eng/Scene.h"

namespace test {

struct PlayedEffect {
    std::string file;
    unsigned id;
    double at;
};

// Remembers every sound request; stopped ids and the music volume included.
class RecordingAudio : public eng::AudioEngine {
public:
    explicit RecordingAudio(eng::Engine& e) : e_(e) {}
    void playBackgroundMusic(const std::string& file, bool loop) override {
        music = file;
        musicLoops = loop;
    }
    void setBackgroundMusicVolume(float v) override { volume = v; }
    float getBackgroundMusicVolume() const override { return volume; }
    unsigned playEffect(const std::string& file, bool, float, float, float) override {
        effects.push_back({file, ++nextId, e_.gameTime()});
        return nextId;
    }
    void preloadEffect(const std::string& file) override { preloaded.push_back(file); }
    void stopEffect(unsigned id) override { stopped.push_back(id); }
    void stopAllEffects() override { ++stopAllCount; }
    void pauseAll() override { paused = true; }
    void resumeAll() override { paused = false; }

    std::vector<std::string> effectFiles() const;
    int count(const std::string& file) const;

    std::string music;
    bool musicLoops = false;
    float volume = 1;
    std::vector<PlayedEffect> effects;
    std::vector<std::string> preloaded;
    std::vector<unsigned> stopped;
    int stopAllCount = 0;
    bool paused = false;
    unsigned nextId = 0;

private:
    eng::Engine& e_;
};

class RecordingAds : public eng::AdBridge {
public:
    explicit RecordingAds(eng::Engine& e) : e_(e) {}
    void setup() override { ++setups; }
    void showFullScreenAd() override { fullScreen.push_back(e_.gameTime()); }
    void showBannerAd() override { ++banners; }
    int setups = 0;
    int banners = 0;
    std::vector<double> fullScreen;

private:
    eng::Engine& e_;
};

// Offers the methods registered by the test; records each call.
class RecordingHost : public eng::HostCalls {
public:
    StringMethod findStaticMethod(const std::string& cls, const std::string& method,
                                  const std::string& sig) override;
    // Makes cls.method(sig) exist; its calls land in `calls`.
    void offer(const std::string& cls, const std::string& method, const std::string& sig);
    std::vector<std::string> lookups;
    std::vector<std::string> calls;

private:
    std::vector<std::string> offered_;
};

// Pictures of a fixed size for every name (none missing unless listed), no fonts unless given.
class FakeLoader : public eng::ResourceLoader {
public:
    std::shared_ptr<eng::Texture> loadTexture(const std::string& file) override;
    std::shared_ptr<eng::Texture> makePlaceholderTexture(const std::string& name) override;
    std::shared_ptr<eng::Font> loadFont(const std::string& file, float size) override {
        fontsOpened.push_back(file + "@" + std::to_string(static_cast<int>(size)));
        return font;
    }
    std::optional<eng::ParticleConfig> loadParticles(const std::string& file) override;
    std::shared_ptr<eng::Font> font;  // every font file opens as this one, when set
    std::vector<std::string> fontsOpened;  // file@size, each time one is asked for
    std::vector<std::string> missing;
    int width = 100;
    int height = 80;
};

// Counts what a frame draws.
class CountingRenderer : public eng::Renderer {
public:
    void drawTexture(const eng::Texture& t, const eng::Vec2 (&)[4], eng::Color4B c, eng::BlendMode) override {
        drawn.push_back(t.getName());
        colors.push_back(c);
    }
    void drawTriangles(const eng::Texture*, std::span<const eng::Vertex> v, eng::BlendMode) override {
        triangles += v.size() / 3;
    }
    void fillRect(const eng::Rect&, eng::Color4B c) override { fills.push_back(c); }
    void pushClip(const eng::Rect&) override { ++clips; }
    void popClip() override { --clips; }
    bool beginCapture(int, int) override { return captureWorks; }
    void endCapture() override {}
    bool saveCapture(const std::string& path) override {
        saved.push_back(path);
        return captureWorks;
    }
    void clearFrame() {
        drawn.clear();
        colors.clear();
        fills.clear();
        triangles = 0;
    }
    std::vector<std::string> drawn;
    std::vector<eng::Color4B> colors;
    std::vector<eng::Color4B> fills;
    size_t triangles = 0;
    int clips = 0;
    bool captureWorks = true;
    std::vector<std::string> saved;
};

class Harness {
public:
    Harness();
    ~Harness();

    eng::Engine engine;
    RecordingAudio* audio;
    RecordingAds* ads;
    RecordingHost* host;
    FakeLoader* loader;
    CountingRenderer renderer;
    std::vector<std::string> scenes;  // every scene that became the running one, in order
    std::vector<std::string> logs;

    // The first scene of a run, with no transition: how launch starts the home screen.
    template <class L>
    L* launch(std::unique_ptr<L> layer) {
        L* raw = layer.get();
        engine.director().runWithScene(eng::Scene::createWith(std::move(layer)));
        return raw;
    }
    // Any other scene, the way the game shows it: the director replaces the running scene
    // through its 1 s fade, on the game clock, and the new scene hears input from its first
    // frame. With nothing running yet, an empty scene stands in for the one the child came from
    // (it is not counted in `scenes`). The scene is created at the present game time.
    template <class L>
    L* show(std::unique_ptr<L> layer) {
        L* raw = layer.get();
        show(eng::Scene::createWith(std::move(layer)));
        return raw;
    }
    void show(std::unique_ptr<eng::Scene> scene);
    std::string sceneName() const;

    // One frame as a window shows it: the engine steps, then the frame is drawn.
    void frame() {
        engine.stepFrame(kFrame);
        if (eng::Renderer* r = engine.renderer()) engine.director().drawFrame(*r);
    }
    // Advances by whole frames until at least `seconds` more have passed.
    void advance(double seconds);
    void advanceTo(double gameTime);

    // One frame each.
    void down(float x, float y);
    void move(float x, float y);
    void up(float x, float y);
    void tap(float x, float y);
    void key(eng::KeyCode code);

    static constexpr double kFrame = 1.0 / 60.0;

private:
    class Observer;
    std::unique_ptr<Observer> observer_;
};

}  // namespace test
