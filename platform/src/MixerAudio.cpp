/*
 * Plays one background music track and many short effects through SDL_mixer, on a device that
 * open() sets up and shutdown() closes. An effect is decoded the first time it is played, or
 * earlier by a worker or by decodeAhead, and then stays in a cache that drops the least recently
 * played sounds once it is over its byte budget. Callers hold numeric ids, matched to mixer
 * channels through channelIds_, where 0 marks a free channel. Until open() succeeds and after
 * shutdown(), the playing and stopping calls do nothing, though playEffect still gives an id.
 */
#include "plat/sdl/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "plat/sdl/TimeBudget.h"

namespace plat {

// The mixer's finished callback is a plain function with no user pointer, so it finds its object
// here.
MixerAudio* MixerAudio::active_ = nullptr;

namespace {

#ifndef __EMSCRIPTEN__
void ignoreAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

// On a machine without a sound card the ALSA library prints its own complaints, many lines of
// them, straight to the terminal while SDL looks for a device. What a parent needs is one plain
// line, which we say; the details are for --verbose. SDL opens the same library, so its handler
// set here holds for SDL's calls too.
void quietAlsa() {
#ifndef __EMSCRIPTEN__
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);  // kept open for SDL
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler"))) set(&ignoreAlsa);
#endif
}

void noDevice(eng::Engine& engine, const std::string& why) {
    engine.log("no sound device found: the game plays without sound");
    engine.note("audio: " + why);
}

}  // namespace

// Null means no sound. Each failure undoes what was begun before it, so the caller has nothing to
// clean up.
std::unique_ptr<MixerAudio> MixerAudio::open(eng::Engine& engine, const std::string& assetDir) {
    if (!engine.verbose()) quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        noDevice(engine, SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    // 1024 sample frames at 44100 Hz are about 23 ms of sound per buffer.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        noDevice(engine, Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto audio = std::make_unique<MixerAudio>(engine, assetDir);
    // Set only once the device is open: shutdown(), which the destructor calls too, closes nothing
    // without it.
    audio->open_ = true;
    Mix_AllocateChannels(kChannels);
    // Set before the callback is registered, since the callback reads it.
    active_ = audio.get();
    Mix_ChannelFinished(&MixerAudio::channelFinished);
    return audio;
}

MixerAudio::MixerAudio(eng::Engine& engine, std::string assetDir) : engine_(engine), dir_(std::move(assetDir)) {
    // Without the list (an older pack) every sound takes the effects' volume.
    std::ifstream list(pathOf("voices.txt"));
    // One name a line, spelt exactly as playEffect is given it: the lookup there compares the
    // whole string.
    for (std::string name; std::getline(list, name);)
        if (!name.empty()) voices_.insert(name);
}

// Only the music changes at once. The voice and effect levels are read by playEffect, so a sound
// already playing keeps its volume until its file is played again.
void MixerAudio::setLevels(float music, float voices, float effects) {
    musicLevel_ = std::clamp(music, 0.f, 1.f);
    voiceLevel_ = std::clamp(voices, 0.f, 1.f);
    effectLevel_ = std::clamp(effects, 0.f, 1.f);
    applyVolumes();
}

MixerAudio::~MixerAudio() { shutdown(); }

void MixerAudio::shutdown() {
    if (!open_) return;
    // Removed before the channels are halted, so the halts below call nothing back; the ids are
    // therefore cleared by hand further down.
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    music_.reset();
    // No decode outlives the device: one a worker has begun is waited for.
    for (auto& [file, preload] : preloads_) {
        std::unique_lock<std::mutex> lock(preload->mutex);
        // A decode not begun is marked as over: the wait below returns at once, and a worker that
        // reaches it later finds it claimed and leaves.
        if (!preload->claimed) preload->claimed = preload->finished = true;
        preload->done.wait(lock, [&p = *preload] { return p.finished; });
    }
    preloads_.clear();
    chunks_.clear();
    effectBytes_ = 0;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
    for (auto& id : channelIds_) id = 0;
    if (active_ == this) active_ = nullptr;
}

void MixerAudio::channelFinished(int channel) {
    // Called by the mixer (possibly from its own thread): only forget the channel's id.
    if (active_ && channel >= 0 && channel < static_cast<int>(active_->channelIds_.size()))
        active_->channelIds_[static_cast<size_t>(channel)] = 0;
}

std::string MixerAudio::pathOf(const std::string& file) const {
    if (dir_.empty() || (!file.empty() && file[0] == '/')) return file;
    return dir_.back() == '/' ? dir_ + file : dir_ + "/" + file;
}

unsigned MixerAudio::nextId() {
    // Skips 0 when the counter wraps, because 0 stands for no sound in isPlaying, stopEffect and
    // channelIds_.
    if (++lastId_ == 0) lastId_ = 1;
    return lastId_;
}

void MixerAudio::playBackgroundMusic(const std::string& file, bool loop) {
    if (!open_) return;
    // The same file again reuses the loaded music but starts it over. After a failed load music_
    // is null, so the next call tries the file again.
    if (file != musicFile_ || !music_) {
        Mix_HaltMusic();
        music_.reset();
        music_.reset(Mix_LoadMUS(pathOf(file).c_str()));
        musicFile_ = file;
        if (!music_) {
            engine_.reportMissing(file, std::string("music missing or unreadable (") + Mix_GetError() + ")");
            return;
        }
    }
    applyVolumes();
    // Music counts plays, so 1 is once; Mix_PlayChannel counts repeats, so playEffect passes 0 for
    // once.
    Mix_PlayMusic(music_.get(), loop ? -1 : 1);
}

void MixerAudio::setBackgroundMusicVolume(float volume) {
    volume_ = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
    applyVolumes();
}

void MixerAudio::setMuted(bool muted) {
    muted_ = muted;
    applyVolumes();
}

void MixerAudio::applyVolumes() {
    if (!open_) return;
    // Muting happens here only: the game still sets and reads its music volume as usual.
    Mix_VolumeMusic(muted_ ? 0 : static_cast<int>(std::lround(volume_ * musicLevel_ * MIX_MAX_VOLUME)));
    // The master volume covers the effect channels but not the music, hence the two calls. Each
    // chunk keeps its own volume, so unmuting needs no recalculation.
    Mix_MasterVolume(muted_ ? 0 : MIX_MAX_VOLUME);
}

// The two unnamed floats are ignored.
unsigned MixerAudio::playEffect(const std::string& file, bool loop, float, float, float gain) {
    const unsigned id = nextId();
    if (!open_) return id;
    Effect& effect = this->effect(file);
    effect.lastUse = ++uses_;
    Mix_Chunk* chunk = effect.chunk.get();
    if (!chunk) return id;  // silent, but the caller still has a valid id
    // Done after the load, which may have taken the cache over its budget, and before the chunk is
    // on a channel, so it is passed along to be spared.
    keepWithinBudget(chunk);
    const float level = voices_.count(file) ? voiceLevel_ : effectLevel_;
    // For example, gain 0.5 at level 0.8 gives 0.4 x 128 = 51.2, set as 51.
    Mix_VolumeChunk(chunk, static_cast<int>(std::lround(std::clamp(gain, 0.f, 1.f) * level * MIX_MAX_VOLUME)));
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    // With every channel busy the mixer gives -1: the id then belongs to no channel and isPlaying
    // says false.
    if (channel >= 0 && channel < static_cast<int>(channelIds_.size()))
        channelIds_[static_cast<size_t>(channel)] = id;
    return id;
}

// Returns true if this call did the decoding, false if another thread had claimed it; the caller
// may then wait(). The decode itself runs without the lock, so others can look at the state
// meanwhile.
bool MixerAudio::Preload::run(const std::string& path) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (claimed) return false;
        claimed = true;
    }
    ChunkPtr decoded(Mix_LoadWAV(path.c_str()));
    std::lock_guard<std::mutex> lock(mutex);
    chunk = std::move(decoded);
    // SDL keeps its error text per thread, so it is copied here, on the thread that decoded.
    if (!chunk) error = Mix_GetError();
    finished = true;
    done.notify_all();
    return true;
}

void MixerAudio::Preload::wait() {
    std::unique_lock<std::mutex> lock(mutex);
    done.wait(lock, [this] { return finished; });
}

void MixerAudio::preloadEffect(const std::string& file) {
    if (!open_ || chunks_.count(file) || preloads_.count(file)) return;
    keepPreloadsWithinBound();
    auto preload = std::make_shared<Preload>();
    preload->asked = ++asks_;
    preloads_[file] = preload;
    // The task shares ownership and has its own copy of the path, so it can outlive the entry in
    // preloads_. If there is no pool or it refuses the task, posted stays false and decodeAhead
    // may take the sound.
    preload->posted = workers_ && workers_->post([preload, path = pathOf(file)] { preload->run(path); });
}

// Decodes whole sounds, the earliest asked first. The clock is read only between them, so the last
// one may overrun the budget.
void MixerAudio::decodeAhead(double seconds) {
    if (!open_ || seconds <= 0) return;
    const TimeBudget time(seconds);
    while (!time.spent()) {
        // A sound no worker has is this thread's alone: no lock to look at it.
        const std::string* file = nullptr;
        Preload* next = nullptr;
        for (auto& [name, preload] : preloads_)
            if (!preload->posted && !preload->claimed && (!next || preload->asked < next->asked)) {
                file = &name;
                next = preload.get();
            }
        if (!next) return;
        next->run(pathOf(*file));
    }
}

size_t MixerAudio::preloadsDecoded() const {
    size_t n = 0;
    for (const auto& [name, preload] : preloads_) {
        std::lock_guard<std::mutex> lock(preload->mutex);
        n += preload->finished;
    }
    return n;
}

// Makes room for one more by dropping the earliest asked, even if decoded already. When all are
// being decoded it gives up, and the map passes its bound for a while.
void MixerAudio::keepPreloadsWithinBound() {
    while (preloads_.size() >= kPreloadsKept) {
        auto oldest = preloads_.end();
        for (auto it = preloads_.begin(); it != preloads_.end(); ++it) {
            Preload& p = *it->second;
            std::lock_guard<std::mutex> lock(p.mutex);
            if (p.claimed && !p.finished) continue;  // being decoded: shutdown waits for it
            if (oldest == preloads_.end() || p.asked < oldest->second->asked) oldest = it;
        }
        if (oldest == preloads_.end()) return;
        {
            // Not begun: the worker that would decode it finds it taken and does nothing.
            Preload& p = *oldest->second;
            std::lock_guard<std::mutex> lock(p.mutex);
            p.claimed = p.finished = true;
        }
        // Outside the block above, because this may destroy the preload along with the mutex
        // locked there.
        preloads_.erase(oldest);
    }
}

// A failed load is cached too, with a null chunk, so a missing file is reported once and not read
// again at each play.
MixerAudio::Effect& MixerAudio::effect(const std::string& file) {
    if (auto it = chunks_.find(file); it != chunks_.end()) return it->second;
    ChunkPtr chunk;
    std::string error;
    auto pre = preloads_.find(file);
    if (pre != preloads_.end()) {
        // Not begun yet: decoded here; begun on a worker: waited for (it is well on its way).
        Preload& p = *pre->second;
        if (!p.run(pathOf(file))) p.wait();
        chunk = std::move(p.chunk);
        error = p.error;
        preloads_.erase(pre);
    } else {
        chunk.reset(Mix_LoadWAV(pathOf(file).c_str()));
        if (!chunk) error = Mix_GetError();
    }
    if (!chunk) engine_.reportMissing(file, "sound missing or unreadable (" + error + ")");
    // Decoded bytes, not the file's size: a second of 16-bit stereo at 44100 Hz is 176400.
    // Preloads not yet played are not counted.
    if (chunk) effectBytes_ += chunk->alen;
    return chunks_.emplace(file, Effect{std::move(chunk), 0}).first->second;
}

bool MixerAudio::sounding(const Mix_Chunk* chunk) const {
    // Mix_GetChunk still gives the last chunk of a channel that has stopped, so Mix_Playing is
    // asked first. A paused channel counts as playing.
    for (int ch = 0; ch < kChannels; ++ch)
        if (Mix_Playing(ch) && Mix_GetChunk(ch) == chunk) return true;
    return false;
}

void MixerAudio::keepWithinBudget(const Mix_Chunk* justPlayed) {
    while (effectBytes_ > effectBudget_) {
        auto oldest = chunks_.end();
        for (auto it = chunks_.begin(); it != chunks_.end(); ++it) {
            const Mix_Chunk* c = it->second.chunk.get();
            // Freeing a chunk would cut off the channels playing it. Failed entries hold no bytes,
            // so dropping them would gain nothing.
            if (!c || c == justPlayed || sounding(c)) continue;
            if (oldest == chunks_.end() || it->second.lastUse < oldest->second.lastUse) oldest = it;
        }
        if (oldest == chunks_.end()) return;  // all that is left is sounding: over, for a moment
        // Subtracted first, as the erase frees the chunk. With a budget of 10 and 14 held,
        // dropping 3 leaves 11, so another goes.
        effectBytes_ -= oldest->second.chunk->alen;
        chunks_.erase(oldest);
    }
}

// Needs no check of open_: shutdown() zeroes the ids, so no channel matches and the mixer is not
// asked.
bool MixerAudio::isPlaying(unsigned id) const {
    if (id == 0) return false;
    for (size_t ch = 0; ch < channelIds_.size(); ++ch)
        if (channelIds_[ch] == id) return Mix_Playing(static_cast<int>(ch)) != 0;
    return false;
}

void MixerAudio::stopEffect(unsigned id) {
    if (!open_ || id == 0) return;
    for (size_t ch = 0; ch < channelIds_.size(); ++ch) {
        if (channelIds_[ch] != id) continue;
        channelIds_[ch] = 0;
        Mix_HaltChannel(static_cast<int>(ch));
        return;
    }
}

// The music plays on.
void MixerAudio::stopAllEffects() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& id : channelIds_) id = 0;
}

void MixerAudio::pauseAll() {
    if (!open_) return;
    Mix_Pause(-1);
    Mix_PauseMusic();
}

void MixerAudio::resumeAll() {
    if (!open_) return;
    Mix_Resume(-1);
    Mix_ResumeMusic();
}

}  // namespace plat
