#pragma once
// The engine's audio over SDL2_mixer: one looped music track, effects from a cache of loaded
// chunks on 32 channels, so praise, voice and tap sounds never cut each other off. Each play
// gets a fresh id (never 0); the id stands for its channel only while that play lasts, so a
// stale id stops nothing.

#include <array>
#include <condition_variable>
#include <mutex>
#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "eng/Engine.h"
#include "eng/Services.h"
#include "plat/sdl/Owned.h"
#include "plat/sdl/Workers.h"

namespace plat {

class MixerAudio : public eng::AudioEngine {
public:
    // Opens the device; null (with a log line) when there is none.
    static std::unique_ptr<MixerAudio> open(eng::Engine& engine, const std::string& assetDir);
    MixerAudio(eng::Engine& engine, std::string assetDir);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return volume_; }
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    // On the workers given (setWorkers). With none (a browser page has no threads) the sound
    // waits for decodeAhead, or for its first play: decoded at once in a browser, a round's
    // words and voices took 10-12 ms of the step that made the round.
    void preloadEffect(const std::string& file) override;
    void setWorkers(std::shared_ptr<Workers> workers) { workers_ = std::move(workers); }
    // Decodes sounds asked ahead that no worker has, those asked first first, while `seconds`
    // last (looked at before each): the time a frame leaves after its present.
    void decodeAhead(double seconds);
    void stopAllEffects() override;
    void pauseAll() override;
    void resumeAll() override;

    // Everything plays at volume 0 while muted; the music volume the game set is kept (and
    // read back) as if it were heard.
    void setMuted(bool muted);
    bool muted() const { return muted_; }
    // A parent's volumes, 0 to 1, over what the game asks: the music's, the voices' (the files
    // the pack's voices.txt lists) and every other sound's.
    void setLevels(float music, float voices, float effects);

    // Whether the play with this id is still sounding.
    bool isPlaying(unsigned id) const;
    // Closes the device; afterwards everything is silent (ids still count).
    void shutdown();

    static constexpr int kChannels = 32;

    // Effects stay decoded once played, up to this many bytes of samples; beyond it the ones
    // played longest ago (and not sounding now) are let go, and decode again when next played.
    void setEffectBudget(size_t bytes) { effectBudget_ = bytes; }
    size_t decodedEffectBytes() const { return effectBytes_; }
    static constexpr size_t kEffectBudget = 8u << 20;
    // Sounds asked ahead and not yet played are kept, decoded, up to this many; beyond it the
    // ones asked longest ago go (a round left unanswered asked for words it never said), unless
    // a worker is decoding one right now. More than any screen or round asks for at once.
    static constexpr size_t kPreloadsKept = 32;
    size_t preloadsKept() const { return preloads_.size(); }
    size_t preloadsDecoded() const;  // of those kept, the ones decoded already

private:
    static void channelFinished(int channel);
    std::string pathOf(const std::string& file) const;
    unsigned nextId();
    void applyVolumes();

    eng::Engine& engine_;
    std::string dir_;
    bool open_ = false;
    bool muted_ = false;
    float volume_ = 1;
    float musicLevel_ = 1, voiceLevel_ = 1, effectLevel_ = 1;
    std::set<std::string> voices_;
    unsigned lastId_ = 0;
    MusicPtr music_;
    std::string musicFile_;
    void keepWithinBudget(const Mix_Chunk* justPlayed);
    bool sounding(const Mix_Chunk* chunk) const;
    struct Effect {
        ChunkPtr chunk;  // null: missing or broken, silent (reported once)
        unsigned long lastUse = 0;
    };
    std::map<std::string, Effect> chunks_;
    // A sound being decoded ahead: by a worker, or by whoever needs it first.
    struct Preload {
        std::mutex mutex;
        std::condition_variable done;
        bool claimed = false, finished = false;
        unsigned long asked = 0;
        bool posted = false;  // to a worker; else decodeAhead's (the loop's only)
        ChunkPtr chunk;
        std::string error;
        // Decodes it unless someone has begun; false when someone has.
        bool run(const std::string& path);
        void wait();
    };
    std::map<std::string, std::shared_ptr<Preload>> preloads_;
    unsigned long asks_ = 0;
    void keepPreloadsWithinBound();
    std::shared_ptr<Workers> workers_;
    // The sound's chunk, decoded now or taken from its preload; the effect kept for it.
    Effect& effect(const std::string& file);
    size_t effectBytes_ = 0;
    size_t effectBudget_ = kEffectBudget;
    unsigned long uses_ = 0;
    // The id playing on each channel, 0 when idle; the mixer clears it from its own thread.
    std::array<std::atomic<unsigned>, kChannels> channelIds_{};
    static MixerAudio* active_;
};

}  // namespace plat
