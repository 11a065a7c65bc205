#include <cmath>
#include <cstring>

#include "Fixture.h"
#include "plat/sdl/MixerAudio.h"

#include <SDL_mixer.h>

namespace {

// A mono 16-bit WAV of a tone, `seconds` long.
std::string wav(double seconds) {
    const uint32_t rate = 22050, n = static_cast<uint32_t>(seconds * rate);
    std::string out;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF); };
    auto u16 = [&](uint16_t v) { out += static_cast<char>(v & 0xFF); out += static_cast<char>(v >> 8); };
    out += "RIFF";
    u32(36 + n * 2);
    out += "WAVEfmt ";
    u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    out += "data";
    u32(n * 2);
    for (uint32_t i = 0; i < n; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.1))));
    return out;
}

class AudioTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        start(64, 48, true);
        audio = dynamic_cast<plat::MixerAudio*>(&h_.engine.audio());
        ASSERT_TRUE(audio) << "the dummy audio driver should open";
        writeFile("tap button.wav", wav(5));
    }
    plat::MixerAudio* audio = nullptr;
};

TEST_F(AudioTest, EffectsGetDistinctIdsAndStopOneByOne) {
    const unsigned a = audio->playEffect("tap button.wav", false, 1, 0, 1);
    const unsigned b = audio->playEffect("tap button.wav", false, 1, 0, 1);
    const unsigned c = audio->playEffect("tap button.wav", false, 1, 0, 1);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_TRUE(audio->isPlaying(a));
    EXPECT_TRUE(audio->isPlaying(b));
    audio->stopEffect(b);
    EXPECT_FALSE(audio->isPlaying(b));
    EXPECT_TRUE(audio->isPlaying(a));  // the others play on
    EXPECT_TRUE(audio->isPlaying(c));
    audio->stopAllEffects();
    EXPECT_FALSE(audio->isPlaying(a));
    EXPECT_FALSE(audio->isPlaying(c));
}

TEST_F(AudioTest, AStaleIdStopsNothing) {
    const unsigned first = audio->playEffect("tap button.wav", false, 1, 0, 1);
    audio->stopEffect(first);
    // The freed channel is taken by the next play; the old id must not reach it.
    const unsigned second = audio->playEffect("tap button.wav", false, 1, 0, 1);
    audio->stopEffect(first);
    audio->stopEffect(0);
    audio->stopEffect(123456);
    EXPECT_TRUE(audio->isPlaying(second));
}

TEST_F(AudioTest, ManyEffectsPlayTogether) {
    std::vector<unsigned> ids;
    for (int i = 0; i < 12; ++i) ids.push_back(audio->playEffect("tap button.wav", false, 1, 0, 1));
    for (unsigned id : ids) EXPECT_TRUE(audio->isPlaying(id)) << id;
}

TEST_F(AudioTest, DecodedEffectsStayWithinTheirBudgetAndNeverCutOneThatSounds) {
    for (const char* f : {"a.wav", "b.wav", "c.wav"}) writeFile(f, wav(2));
    const size_t one = [&] {
        audio->playEffect("a.wav", false, 1, 0, 1);
        return audio->decodedEffectBytes();
    }();
    ASSERT_GT(one, 0u);
    audio->setEffectBudget(one * 2);
    const unsigned b = audio->playEffect("b.wav", false, 1, 0, 1);
    audio->stopAllEffects();
    audio->playEffect("a.wav", false, 1, 0, 1);  // a is now the newer of the two
    audio->stopEffect(b);
    audio->playEffect("c.wav", false, 1, 0, 1);  // b, played longest ago, makes room
    EXPECT_EQ(audio->decodedEffectBytes(), one * 2);
    // Over the budget with everything sounding: nothing is cut, and the next play tidies up.
    audio->setEffectBudget(one);
    const unsigned again = audio->playEffect("b.wav", false, 1, 0, 1);
    EXPECT_TRUE(audio->isPlaying(again));
    EXPECT_GE(audio->decodedEffectBytes(), one);
    audio->stopAllEffects();
    audio->playEffect("c.wav", false, 1, 0, 1);
    EXPECT_EQ(audio->decodedEffectBytes(), one);
}

// Short effects end on the mixer's own thread, which forgets their ids while the game plays,
// stops and asks about others: no id is lost or mixed up, and ThreadSanitizer finds no race.
TEST_F(AudioTest, EffectsThatEndOnTheMixersThreadLeaveNoStaleId) {
    writeFile("blip.wav", wav(0.005));
    std::vector<unsigned> ids;
    for (int i = 0; i < 400; ++i) {
        ids.push_back(audio->playEffect("blip.wav", false, 1, 0, 1));
        if (i % 3 == 0) audio->stopEffect(ids[static_cast<size_t>(i / 2)]);
        (void)audio->isPlaying(ids[static_cast<size_t>(i / 3)]);
        if (i % 40 == 0) SDL_Delay(5);
    }
    SDL_Delay(300);  // long past the end of every blip
    for (unsigned id : ids) EXPECT_FALSE(audio->isPlaying(id)) << id;
    const unsigned last = audio->playEffect("tap button.wav", false, 1, 0, 1);
    EXPECT_TRUE(audio->isPlaying(last));
}

TEST_F(AudioTest, MissingOrBrokenSoundsAreSilentWithAValidId) {
    writeFile("broken.mp3", std::string("ID3\x03\x00\x00\x00\x00\x00\x00 not audio", 20));
    for (const char* f : {"missing.mp3", "broken.mp3"}) {
        const unsigned id = audio->playEffect(f, false, 1, 0, 1);
        EXPECT_NE(id, 0u) << f;
        EXPECT_FALSE(audio->isPlaying(id)) << f;
        audio->playEffect(f, false, 1, 0, 1);
        EXPECT_EQ(logsWith(f), 1) << f;
    }
    audio->playBackgroundMusic("no music.mp3", true);
    audio->playBackgroundMusic("no music.mp3", true);
    EXPECT_EQ(logsWith("no music.mp3"), 1);
}

// Decoded ahead on a worker, or at its first play without one: the play then finds the sound
// decoded (counted once), and a missing one preloaded is reported once, as any other.
TEST_F(AudioTest, APreloadedSoundIsDecodedOnceAndPlaysAsAnyOther) {
    for (const int workers : {0, 1}) {
        audio->setWorkers(workers ? std::make_shared<plat::Workers>(workers) : nullptr);
        const std::string name = "ahead" + std::to_string(workers) + ".wav";
        const std::string missing = "nowhere" + std::to_string(workers) + ".mp3";
        writeFile(name, wav(1));
        const size_t before = audio->decodedEffectBytes();
        audio->preloadEffect(name);
        audio->preloadEffect(name);  // asked twice, decoded once
        audio->preloadEffect(missing);
        const unsigned id = audio->playEffect(name, false, 1, 0, 1);
        EXPECT_TRUE(audio->isPlaying(id)) << workers;
        const size_t decoded = audio->decodedEffectBytes();
        EXPECT_GT(decoded, before);
        audio->playEffect(name, false, 1, 0, 1);
        audio->playEffect(missing, false, 1, 0, 1);
        audio->playEffect(missing, false, 1, 0, 1);
        EXPECT_EQ(audio->decodedEffectBytes(), decoded) << workers;
        EXPECT_EQ(logsWith(missing), 1) << workers;
    }
}

TEST_F(AudioTest, MusicLoopsAtItsVolume) {
    writeFile("music.wav", wav(1));
    audio->playBackgroundMusic("music.wav", true);
    audio->setBackgroundMusicVolume(0.3f);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.3f);
    audio->setBackgroundMusicVolume(7);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 1);
    EXPECT_EQ(logsWith("music.wav"), 0);
}

// Muted, the mixer plays at volume 0 while the game keeps the volumes it sets and reads.
TEST_F(AudioTest, MutingSilencesTheMixerNotTheGame) {
    writeFile("music.wav", wav(1));
    audio->setMuted(true);
    audio->playBackgroundMusic("music.wav", true);
    audio->setBackgroundMusicVolume(0.3f);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.3f);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    EXPECT_EQ(Mix_MasterVolume(-1), 0);
    const unsigned id = audio->playEffect("tap button.wav", false, 1, 0, 1);
    EXPECT_TRUE(audio->isPlaying(id));
    audio->setMuted(false);
    EXPECT_EQ(Mix_VolumeMusic(-1), 38);  // 0.3 of the mixer's 128
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
    // The platform's mute option reaches the mixer it opens.
    start(64, 48, true, true);
    auto* muted = dynamic_cast<plat::MixerAudio*>(&h_.engine.audio());
    ASSERT_TRUE(muted);
    EXPECT_TRUE(muted->muted());
    EXPECT_EQ(Mix_MasterVolume(-1), 0);
}

}  // namespace

namespace {

// A parent's volumes: the music's over the game's own volume, the voices' over every file the
// pack lists as a voice, the effects' over the rest.
TEST_F(AudioTest, AParentsVolumesScaleTheMusicTheVoicesAndTheEffectsApart) {
    writeFile("voices.txt", "say.wav\n");
    writeFile("say.wav", wav(5));
    start(64, 48, true);
    audio = dynamic_cast<plat::MixerAudio*>(&h_.engine.audio());
    ASSERT_TRUE(audio);
    audio->setLevels(0.5f, 0.25f, 0.75f);
    audio->setBackgroundMusicVolume(0.3f);
    EXPECT_EQ(Mix_VolumeMusic(-1), static_cast<int>(std::lround(0.3 * 0.5 * MIX_MAX_VOLUME)));
    // The volume of the one sound playing.
    auto playing = [] {
        for (int ch = 0; ch < plat::MixerAudio::kChannels; ++ch)
            if (Mix_Playing(ch)) return Mix_VolumeChunk(Mix_GetChunk(ch), -1);
        return -1;
    };
    audio->playEffect("say.wav", false, 1, 0, 1);
    EXPECT_EQ(playing(), static_cast<int>(std::lround(0.25 * MIX_MAX_VOLUME)));
    audio->stopAllEffects();
    audio->playEffect("tap button.wav", false, 1, 0, 1);
    EXPECT_EQ(playing(), static_cast<int>(std::lround(0.75 * MIX_MAX_VOLUME)));
}

}  // namespace

// Without a worker (a browser page) a round's sounds are not decoded in the step that asks for
// them, but in the time frames leave after their present, and then play as decoded.
TEST_F(AudioTest, WithoutAWorkerSoundsAskedAheadDecodeInTheTimeAFrameLeaves) {
    audio->setWorkers(nullptr);
    const size_t asked = audio->decodedEffectBytes();
    for (const char* name : {"one.wav", "two.wav", "three.wav"}) {
        writeFile(name, wav(0.5));
        audio->preloadEffect(name);
    }
    EXPECT_EQ(audio->decodedEffectBytes(), asked) << "decoded in the step that asked";
    EXPECT_EQ(audio->preloadsDecoded(), 0u);
    audio->decodeAhead(0);
    EXPECT_EQ(audio->preloadsDecoded(), 0u) << "decoded with no time left";
    audio->decodeAhead(60);
    EXPECT_EQ(audio->preloadsDecoded(), 3u);
    const size_t before = audio->decodedEffectBytes();
    EXPECT_TRUE(audio->isPlaying(audio->playEffect("two.wav", false, 1, 0, 1)));
    EXPECT_GT(audio->decodedEffectBytes(), before);
    EXPECT_EQ(audio->preloadsKept(), 2u);
}

// Sounds asked ahead and never played (a round left unanswered) do not pile up: past the bound
// the ones asked longest ago go, the newest stay decoded for their play, and a sound let go
// still plays when it is asked for at last.
TEST_F(AudioTest, SoundsAskedAheadAndNeverPlayedAreKeptWithinABound) {
    audio->setWorkers(std::make_shared<plat::Workers>(1));
    const size_t asked = plat::MixerAudio::kPreloadsKept + 8;
    for (size_t i = 0; i < asked; ++i) {
        writeFile("word" + std::to_string(i) + ".wav", wav(0.05));
        audio->preloadEffect("word" + std::to_string(i) + ".wav");
    }
    EXPECT_EQ(audio->preloadsKept(), plat::MixerAudio::kPreloadsKept);
    audio->playEffect("word" + std::to_string(asked - 1) + ".wav", false, 1, 0, 1);
    EXPECT_EQ(audio->preloadsKept(), plat::MixerAudio::kPreloadsKept - 1);  // taken, not decoded again
    const unsigned first = audio->playEffect("word0.wav", false, 1, 0, 1);
    EXPECT_TRUE(audio->isPlaying(first));
    EXPECT_EQ(logsWith("word0.wav"), 0);
}
