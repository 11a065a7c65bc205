/*
 * Records what the game does as one JSON object per line, each opening with a time and an event
 * name. The audio, ad and host wrappers write a line for most calls and pass them on to an inner
 * service if there is one, so the game can run without real services and still leave a trace. The
 * observer turns the engine's own events into lines of the same form.
 */
#include "drv/Trace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace drv {

JsonObject Trace::line(const std::string& ev) const {
    JsonObject o;
    char t[32];
    // Without a clock the time is 0.000; a clock at 1.5 gives 1.500, added raw so that it stays a
    // JSON number.
    std::snprintf(t, sizeof t, "%.3f", clock_ ? clock_() : 0.0);
    o.raw("t", t).str("ev", ev);
    return o;
}

void Trace::write(const JsonObject& line) {
    // Counted before the output check, so lines count even when nothing is written out.
    ++lines_;
    if (!out_) return;
    // Cleared so that check() can't report an error left by some earlier call.
    errno = 0;
    *out_ << line.done() << '\n';
    check();
}

void Trace::flush() {
    if (!out_) return;
    errno = 0;
    out_->flush();
    check();
}

void Trace::check() {
    // Keeps the first failure only: a failed stream stays failed, and later writes would otherwise
    // replace the original reason.
    if (*out_ || !failure_.empty()) return;
    failure_ = errno ? std::strerror(errno) : "write error";
}

// --- audio ---------------------------------------------------------------------------------

void TracingAudio::playBackgroundMusic(const std::string& file, bool loop) {
    trace_.write(trace_.line("music").str("name", file).boolean("loop", loop));
    if (inner_) inner_->playBackgroundMusic(file, loop);
}

void TracingAudio::setBackgroundMusicVolume(float volume) {
    trace_.write(trace_.line("volume").num("value", volume));
    // Only the copy kept here is clamped; the trace and the inner engine get the value as asked. A
    // request for 1.5 is traced as 1.5 and, with no inner engine, reads back as 1.
    volume_ = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
    if (inner_) inner_->setBackgroundMusicVolume(volume);
}

float TracingAudio::getBackgroundMusicVolume() const {
    return inner_ ? inner_->getBackgroundMusicVolume() : volume_;
}

unsigned TracingAudio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    unsigned id = 0;
    if (inner_) {
        // Runs before the line is written, unlike the other calls, because the line needs the id
        // it returns.
        id = inner_->playEffect(file, loop, pitch, pan, gain);
    } else {
        // When the unsigned counter wraps round, 0 is skipped, so an id made here is never 0.
        if (++lastId_ == 0) lastId_ = 1;
        id = lastId_;
    }
    auto line = trace_.line("effect").str("name", file).integer("id", id);
    if (loop) line.boolean("loop", true);
    trace_.write(line);
    return id;
}

void TracingAudio::stopEffect(unsigned id) {
    trace_.write(trace_.line("stop").integer("id", id));
    if (inner_) inner_->stopEffect(id);
}

void TracingAudio::stopAllEffects() {
    trace_.write(trace_.line("stopall"));
    if (inner_) inner_->stopAllEffects();
}

void TracingAudio::pauseAll() {
    // Passed on without a line, as is resumeAll().
    if (inner_) inner_->pauseAll();
}

void TracingAudio::resumeAll() {
    if (inner_) inner_->resumeAll();
}

// --- ads -----------------------------------------------------------------------------------

void TracingAds::setup() {
    trace_.write(trace_.line("ad").str("kind", "setup"));
    if (inner_) inner_->setup();
}
void TracingAds::showFullScreenAd() {
    trace_.write(trace_.line("ad").str("kind", "fullscreen"));
    if (inner_) inner_->showFullScreenAd();
}
void TracingAds::showBannerAd() {
    trace_.write(trace_.line("ad").str("kind", "banner"));
    if (inner_) inner_->showBannerAd();
}

// --- host ----------------------------------------------------------------------------------

eng::HostCalls::StringMethod TracingHost::findStaticMethod(const std::string& className, const std::string& method,
                                                           const std::string& signature) {
    // A failed lookup is traced at once and gives an empty function. A successful one writes
    // nothing until the returned function is called, then one line per call with its argument.
    StringMethod found = inner_ ? inner_->findStaticMethod(className, method, signature) : StringMethod{};
    if (!found) {
        trace_.write(trace_.line("host").str("class", className).str("method", method).null("arg").boolean("found", false));
        return {};
    }
    // The names and the found method are captured by copy, but this object by pointer, so it must
    // outlive the returned function.
    return [this, className, method, found](const std::string& arg) {
        trace_.write(trace_.line("host").str("class", className).str("method", method).str("arg", arg).boolean("found", true));
        found(arg);
    };
}

// --- the engine's own events ---------------------------------------------------------------

void TraceObserver::onSceneStarted(const std::string& name) {
    trace_.sceneStarted(name);
    trace_.write(trace_.line("scene").str("name", name));
}
void TraceObserver::onInputSwitch(bool enabled) { trace_.write(trace_.line("input").boolean("enabled", enabled)); }
void TraceObserver::onPause() { trace_.write(trace_.line("pause")); }
void TraceObserver::onResume() { trace_.write(trace_.line("resume")); }
void TraceObserver::onMissingAsset(const std::string& file) { trace_.write(trace_.line("missing").str("file", file)); }

void TraceObserver::onCapture(const std::string& path) {
    // Keeps only the file name, so the trace doesn't depend on the folder: shots/a.png becomes
    // a.png, and a path without a slash is written whole.
    const size_t slash = path.find_last_of('/');
    trace_.write(trace_.line("capture").str("file", slash == std::string::npos ? path : path.substr(slash + 1)));
}

}  // namespace drv
