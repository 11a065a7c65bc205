/*
 * Runs an engine without a window, on services that record or fake what is asked of them. The
 * constructor hands those services to the engine and keeps raw pointers, through which a test
 * later reads what happened. Input methods post their events first and then step a frame, and the
 * time methods repeat the same fixed step. Scene names and log lines come back through an observer
 * that appends to the harness's own lists.
 */
#include "Harness.h"

#include <algorithm>
#include <cmath>

namespace test {

std::vector<std::string> RecordingAudio::effectFiles() const {
    std::vector<std::string> out;
    for (const auto& e : effects) out.push_back(e.file);
    return out;
}

int RecordingAudio::count(const std::string& file) const {
    return static_cast<int>(std::count_if(effects.begin(), effects.end(), [&](const auto& e) { return e.file == file; }));
}

eng::HostCalls::StringMethod RecordingHost::findStaticMethod(const std::string& cls, const std::string& method,
                                                             const std::string& sig) {
    const std::string name = cls + "." + method + sig;
    lookups.push_back(name);
    // The lookup is recorded above, so failed ones show in `lookups` too. The match is on the
    // joined text: "A", "b" and "(I)V" must have been offered as the same "A.b(I)V".
    if (std::find(offered_.begin(), offered_.end(), name) == offered_.end()) return {};
    // Captures this, so the returned method must not be called once the host is gone.
    return [this, name](const std::string& arg) { calls.push_back(name + "(" + arg + ")"); };
}

void RecordingHost::offer(const std::string& cls, const std::string& method, const std::string& sig) {
    offered_.push_back(cls + "." + method + sig);
}

std::shared_ptr<eng::Texture> FakeLoader::loadTexture(const std::string& file) {
    if (std::find(missing.begin(), missing.end(), file) != missing.end()) return nullptr;
    return std::make_shared<eng::Texture>(file, width, height);
}

std::shared_ptr<eng::Texture> FakeLoader::makePlaceholderTexture(const std::string& name) {
    return std::make_shared<eng::Texture>(name, 64, 64);
}

std::optional<eng::ParticleConfig> FakeLoader::loadParticles(const std::string& file) {
    if (std::find(missing.begin(), missing.end(), file) != missing.end()) return std::nullopt;
    eng::ParticleConfig c;
    c.maxParticles = 50;
    c.lifespan = 0.5f;
    c.duration = 0.2;
    c.speed = 100;
    c.startSize = 10;
    c.texture = std::make_shared<eng::Texture>(file + ":texture", 8, 8);
    return c;
}

class Harness::Observer : public eng::EngineObserver {
public:
    explicit Observer(Harness& h) : h_(h) {}
    void onSceneStarted(const std::string& name) override { h_.scenes.push_back(name); }
    void onLog(const std::string& line) override { h_.logs.push_back(line); }

private:
    Harness& h_;
};

namespace {
class QuietSink : public eng::LogSink {
public:
    void write(const std::string&) override {}
};
// Has static storage because engines are given its bare address.
QuietSink quiet;
}  // namespace

// Each raw pointer is taken before the move, which empties the unique_ptr. The engine owns the
// services from then on, so the pointers last as long as it keeps them.
Harness::Harness() : observer_(std::make_unique<Observer>(*this)) {
    auto a = std::make_unique<RecordingAudio>(engine);
    audio = a.get();
    engine.setAudio(std::move(a));
    auto ad = std::make_unique<RecordingAds>(engine);
    ads = ad.get();
    engine.setAds(std::move(ad));
    auto h = std::make_unique<RecordingHost>();
    host = h.get();
    engine.setHost(std::move(h));
    auto l = std::make_unique<FakeLoader>();
    loader = l.get();
    engine.setLoader(std::move(l));
    // A fixed seed makes random choices repeat from run to run.
    engine.setRandom(std::make_unique<eng::Random>(1234));
    engine.setRenderer(&renderer);
    engine.setObserver(observer_.get());
    engine.setLogSink(&quiet);
    auto view = engine.director().createView("test");
    view->setDesignResolutionSize(1024, 768, eng::ResolutionPolicy::ExactFit);
    engine.director().setView(std::move(view));
}

// Members die in reverse order, so the observer and its lists go before the engine. Resetting the
// director and detaching the observer here keeps the engine from calling into them during its own
// teardown.
Harness::~Harness() {
    engine.director().reset();
    engine.setObserver(nullptr);
}

std::string Harness::sceneName() const {
    const eng::Scene* s = const_cast<eng::Engine&>(engine).director().getRunningScene();
    return s ? eng::Director::sceneName(*s) : std::string();
}

void Harness::show(std::unique_ptr<eng::Scene> scene) {
    eng::Director& director = engine.director();
    if (!director.getRunningScene()) {
        director.runWithScene(eng::Scene::create());
        scenes.clear();
    }
    director.replaceScene(std::move(scene), 1.0);
}

void Harness::advance(double seconds) {
    // Rounds up to whole frames: 0.51 s is 30.6 frames, so 31 run. The small subtraction keeps a
    // quotient such as 30.0000001 from costing an extra frame. Zero or less runs none.
    const auto n = static_cast<long>(std::ceil(seconds / kFrame - 1e-6));
    for (long i = 0; i < n; ++i) frame();
}

// Needs a game clock that moves with the frames. The 1e-9 absorbs rounding in the summed steps; a
// time already reached runs no frame.
void Harness::advanceTo(double gameTime) {
    while (engine.gameTime() + 1e-9 < gameTime) frame();
}

void Harness::down(float x, float y) {
    engine.postTouch(eng::TouchPhase::Began, 0, {x, y});
    frame();
}
void Harness::move(float x, float y) {
    engine.postTouch(eng::TouchPhase::Moved, 0, {x, y});
    frame();
}
void Harness::up(float x, float y) {
    engine.postTouch(eng::TouchPhase::Ended, 0, {x, y});
    frame();
}
// Press and release are both posted before the step, so a tap takes one frame where down() and
// up() take two.
void Harness::tap(float x, float y) {
    engine.postTouch(eng::TouchPhase::Began, 0, {x, y});
    engine.postTouch(eng::TouchPhase::Ended, 0, {x, y});
    frame();
}
void Harness::key(eng::KeyCode code) {
    engine.postKey(true, code);
    engine.postKey(false, code);
    frame();
}

}  // namespace test
