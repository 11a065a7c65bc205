#pragma once
// The services the game talks to besides the scene graph: sound, advertising and the host's
// static calls. Each is an interface; the platform supplies the real one, tests a recording one.

#include <functional>
#include <string>

namespace eng {

class AudioEngine {
public:
    virtual ~AudioEngine() = default;
    // One looped music track at a time; its volume runs from 0 to 1.
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() const = 0;
    // Plays an effect once; the id is never 0. Pitch, pan and gain are 1, 0 and 1 in this game.
    virtual unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                                float pan = 0.0f, float gain = 1.0f) = 0;
    // An unknown or finished id is ignored.
    virtual void stopEffect(unsigned id) = 0;
    // Decodes the sound ahead of its first play (in the background where there is one), so that
    // play comes at once.
    virtual void preloadEffect(const std::string& file) { static_cast<void>(file); }
    virtual void stopAllEffects() = 0;
    // Pauses and resumes the whole mixer (the app in the background).
    virtual void pauseAll() {}
    virtual void resumeAll() {}
};

class AdBridge {
public:
    virtual ~AdBridge() = default;
    virtual void setup() = 0;
    virtual void showFullScreenAd() = 0;
    virtual void showBannerAd() = 0;
};

// Static methods the host application offers, looked up by class, method name and signature.
// Not finding one is a normal outcome: the caller then simply does nothing.
class HostCalls {
public:
    using StringMethod = std::function<void(const std::string&)>;
    virtual ~HostCalls() = default;
    virtual StringMethod findStaticMethod(const std::string& className, const std::string& method,
                                          const std::string& signature) = 0;
};

// Where log lines go. The default writes to standard error.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(const std::string& line) = 0;
};

}  // namespace eng
