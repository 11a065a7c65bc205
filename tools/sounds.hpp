// Sound recipes: speech through festival (flite where festival is missing), effects through
// sox, the music synthesised here; all brought to their class's loudness under the true-peak
// ceiling and encoded to MP3 with lame. Everything slow is cached in the build tree by a hash
// of what made it. The cache also keeps voices.tsv: each voice file, the unprocessed take it
// was made from and its words, for the recogniser check of the pack's tests.
#pragma once

#include "loudness.hpp"

#include <functional>
#include <string>
#include <vector>

namespace zuva::bake {

struct SoundRequest {
    enum class Kind { Speech, Effect, Music } kind;
    std::string text;   // speech: the words; effect: the effect's name
    std::string target; // final path in the asset folder
    int bpm = 96, beats = 64;
    LoudnessTarget loudness;
    std::string where; // "catalogue:LINE", put before any error about this sound
};

struct SoundReport {
    int synthesised = 0; // utterances the speech synthesiser had to make
    int encoded = 0;     // MP3s made anew (the rest came from the cache)
    std::string voice;   // "festival", "flite" or "cache"
};

SoundReport bakeSounds(const std::vector<SoundRequest>& requests, const std::string& cacheDir, int jobs);

// Runs the jobs on n worker threads; rethrows the first failure.
void runParallel(std::size_t count, int workers, const std::function<void(std::size_t)>& job);

std::string shellQuote(const std::string& s);
void run(const std::string& command); // throws when the command fails
std::string hashOf(const std::string& text);

} // namespace zuva::bake
