// Loudness of the baked sounds, by EBU R128: integrated loudness (LUFS) and true peak (dBTP),
// and the steps that bring a sound to its class's loudness under the ceiling. The baker and
// the pack's tests measure with the same code.
#pragma once

#include <string>
#include <vector>

namespace zuva::bake {

// Mono samples in -1..1.
struct Pcm {
    int rate = 22050;
    std::vector<float> samples;
    double seconds() const { return static_cast<double>(samples.size()) / rate; }
};

Pcm readWav(const std::string& path);                    // 16-bit PCM, mono or the first channel
void writeWav(const std::string& path, const Pcm& pcm);  // 16-bit mono PCM, dithered-free rounding
Pcm decodeMp3(const std::string& path, const std::string& scratchWav); // through lame --decode

struct Loudness {
    double lufs = -70;  // integrated; a sound shorter than one 400 ms block is measured padded with silence
    double dbtp = -70;  // true peak, 4x oversampled
};
Loudness measure(const Pcm& pcm);

// No baked sound's true peak passes this, so sounds that overlap have room before they clip.
constexpr double kTruePeakCeiling = -1;

// The sound's class: where it is brought and what it never exceeds.
struct LoudnessTarget {
    double lufs = -16;
    double ceiling = kTruePeakCeiling;  // dBTP
};

// The true-peak ceiling is what the MP3 must keep, and the encoder adds a little overshoot.
constexpr double kEncoderHeadroom = 0.5;

// Drops the silence before the first and after the last sound louder than `floorDb` (10 ms
// windows), keeping `lead` and `tail` seconds of what was there, so a soft consonant at either
// end (the f of "five", the k of "pink") survives whole.
void trimSilence(Pcm& pcm, double floorDb, double lead, double tail);
// Linear fades over the first and last seconds given.
void fadeEnds(Pcm& pcm, double in, double out);
void pad(Pcm& pcm, double before, double after);
void applyGain(Pcm& pcm, double db);
// Gain to the target loudness; peaks that would pass the ceiling (less the encoder's headroom)
// are held down by a look-ahead limiter, and the gain is found again, so both hold.
void normalise(Pcm& pcm, const LoudnessTarget& target);

}  // namespace zuva::bake
