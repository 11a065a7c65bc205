/*
 * Reads and writes 16-bit WAV data as mono float samples, measures loudness with libebur128 and
 * edits the samples in place. The functions share no state: a Pcm carries both the samples and the
 * rate, and the rate turns every length in seconds into a sample count. MP3 input takes a detour
 * through a scratch WAV and readWav(). normalise() ties the parts together, repeating measure,
 * gain and limiter because each of the last two disturbs what the other has set.
 */
#include "loudness.hpp"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace zuva::bake {

namespace {

// The lower bound of 1e-9 keeps log10 away from zero, so digital silence gives -180 dB instead of
// minus infinity.
double toDb(double linear) { return 20 * std::log10(std::max(linear, 1e-9)); }
double fromDb(double db) { return std::pow(10.0, db / 20); }

// WAV numbers are little endian, so they are put together byte by byte. The top byte is widened to
// unsigned before its shift, since a set high bit would not fit a signed int.
std::uint32_t u32(const unsigned char* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24; }
std::uint16_t u16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

}  // namespace

Pcm readWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> d{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0)
        throw std::runtime_error(path + ": not a WAV file");
    Pcm pcm;
    int channels = 0, bits = 0;
    // Walks the chunks after the 12-byte RIFF header and skips kinds it does not use. A file with
    // no data chunk returns no samples.
    for (std::size_t at = 12; at + 8 <= d.size();) {
        const std::uint32_t size = u32(&d[at + 4]);
        // A chunk that claims more bytes than the file holds is cut at the end of the file, so a
        // truncated recording yields the samples it has.
        const std::size_t body = at + 8, end = std::min(d.size(), body + size);
        if (std::memcmp(&d[at], "fmt ", 4) == 0 && size >= 16) {
            channels = u16(&d[body + 2]);
            pcm.rate = static_cast<int>(u32(&d[body + 4]));
            bits = u16(&d[body + 14]);
        } else if (std::memcmp(&d[at], "data", 4) == 0) {
            // The format chunk must come before the data; otherwise bits is still 0 and the file
            // is refused.
            if (bits != 16 || channels < 1) throw std::runtime_error(path + ": not 16-bit PCM");
            const std::size_t frame = 2u * static_cast<std::size_t>(channels);
            // Steps a whole frame but reads its first two bytes, which is the first channel: a
            // stereo frame is 4 bytes and the second sample is passed over.
            for (std::size_t i = body; i + frame <= end; i += frame)
                pcm.samples.push_back(static_cast<float>(static_cast<std::int16_t>(u16(&d[i]))) / 32768.f);
        }
        // RIFF chunks start at even offsets, so a chunk of 5 bytes is followed by one padding
        // byte.
        at = body + size + (size & 1);
    }
    return pcm;
}

void writeWav(const std::string& path, const Pcm& pcm) {
    std::ofstream out(path, std::ios::binary);
    // The value is written as it lies in memory, which matches the WAV layout on a little-endian
    // machine.
    auto w32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto w16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<std::uint32_t>(pcm.samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    w32(36 + bytes);
    out.write("WAVEfmt ", 8);
    w32(16), w16(1), w16(1), w32(static_cast<std::uint32_t>(pcm.rate)), w32(static_cast<std::uint32_t>(pcm.rate) * 2),
        w16(2), w16(16);
    out.write("data", 4);
    w32(bytes);
    for (float v : pcm.samples) {
        // Scaling by 32767 keeps a full +1.0 within 16 bits, where 32768 would not fit. Louder
        // samples are clamped, not wrapped round.
        const long s = std::lround(std::clamp(v, -1.f, 1.f) * 32767.f);
        w16(static_cast<std::uint16_t>(static_cast<std::int16_t>(s)));
    }
    if (!out) throw std::runtime_error("cannot write " + path);
}

Pcm decodeMp3(const std::string& path, const std::string& scratchWav) {
    auto quote = [](const std::string& s) {
        std::string q = "'";
        // A single quote cannot stand inside a single-quoted shell word, so it closes the word,
        // adds an escaped quote and opens the word again: it's becomes 'it'\''s'.
        for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    };
    const std::string command = "lame --quiet --decode " + quote(path) + " " + quote(scratchWav);
    if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot decode " + path);
    Pcm pcm = readWav(scratchWav);
    // The scratch file is overwritten and then deleted, so its path must not name anything worth
    // keeping.
    std::remove(scratchWav.c_str());
    return pcm;
}

Loudness measure(const Pcm& pcm) {
    ebur128_state* st = ebur128_init(1, static_cast<unsigned long>(pcm.rate), EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    if (!st) throw std::runtime_error("cannot start the loudness meter");
    ebur128_add_frames_float(st, pcm.samples.data(), pcm.samples.size());
    // A click or a short word is heard as loud as the one block that holds it.
    const auto block = static_cast<std::size_t>(pcm.rate * 0.4);
    // At 22050 Hz a block is 8820 samples, so a click of 2205 gets 6615 zeros after it. With less
    // than one full block the meter would have no loudness to report.
    if (pcm.samples.size() < block) {
        const std::vector<float> silence(block - pcm.samples.size(), 0.f);
        ebur128_add_frames_float(st, silence.data(), silence.size());
    }
    Loudness out;
    double lufs = -HUGE_VAL, peak = 0;
    ebur128_loudness_global(st, &lufs);
    ebur128_true_peak(st, 0, &peak);
    ebur128_destroy(&st);
    // Silence measures as minus infinity; -70 replaces it, and normalise() recognises that value.
    out.lufs = std::isfinite(lufs) ? lufs : -70;
    out.dbtp = toDb(peak);
    return out;
}

void trimSilence(Pcm& pcm, double floorDb, double lead, double tail) {
    const auto window = static_cast<std::size_t>(pcm.rate / 100);
    const double floor = fromDb(floorDb);
    // These start values mean that no loud window has been found yet, and the test after the loop
    // depends on them.
    std::size_t first = pcm.samples.size(), last = 0;
    for (std::size_t at = 0; at + window <= pcm.samples.size(); at += window) {
        double sum = 0;
        for (std::size_t i = at; i < at + window; ++i) sum += static_cast<double>(pcm.samples[i]) * pcm.samples[i];
        // The floor is compared with the RMS of a window, not its peak, so one stray sample does
        // not count as sound.
        if (std::sqrt(sum / static_cast<double>(window)) < floor) continue;
        first = std::min(first, at);
        last = at + window;
    }
    if (first >= last) return;  // nothing above the floor: leave it to the length check
    const auto keepLead = static_cast<std::size_t>(lead * pcm.rate), keepTail = static_cast<std::size_t>(tail * pcm.rate);
    // The comparison avoids an unsigned wrap when the sound starts sooner than the lead asks for;
    // then everything before it is kept.
    const std::size_t from = first > keepLead ? first - keepLead : 0;
    const std::size_t to = std::min(pcm.samples.size(), last + keepTail);
    pcm.samples = std::vector<float>(pcm.samples.begin() + static_cast<std::ptrdiff_t>(from),
                                     pcm.samples.begin() + static_cast<std::ptrdiff_t>(to));
}

void fadeEnds(Pcm& pcm, double in, double out) {
    const std::size_t n = pcm.samples.size();
    // Limited to the length of the sound so that the loops stay inside it. In a sound shorter than
    // both fades together, the middle samples are scaled by both.
    const auto a = std::min(n, static_cast<std::size_t>(in * pcm.rate));
    const auto b = std::min(n, static_cast<std::size_t>(out * pcm.rate));
    for (std::size_t i = 0; i < a; ++i) pcm.samples[i] *= static_cast<float>(i) / static_cast<float>(a);
    for (std::size_t i = 0; i < b; ++i) pcm.samples[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(b);
}

void pad(Pcm& pcm, double before, double after) {
    pcm.samples.insert(pcm.samples.begin(), static_cast<std::size_t>(before * pcm.rate), 0.f);
    pcm.samples.insert(pcm.samples.end(), static_cast<std::size_t>(after * pcm.rate), 0.f);
}

namespace {

// Holds every sample under `limit`: the gain each sample needs, its minimum over a window of
// +-hold around it, then averaged over +-hold/2, which can only lower it further. Gain changes
// take about 5 ms, so the limiter is not heard as distortion.
void limit(Pcm& pcm, double limitLinear) {
    const std::size_t n = pcm.samples.size();
    const auto hold = static_cast<std::size_t>(pcm.rate * 0.005);
    std::vector<double> need(n), low(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double a = std::fabs(pcm.samples[i]);
        // With a limit of 0.4, a sample of 0.8 needs gain 0.5, while quieter ones keep 1.
        need[i] = a > limitLinear ? limitLinear / a : 1.0;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t a = i > hold ? i - hold : 0, b = std::min(n, i + hold + 1);
        low[i] = *std::min_element(need.begin() + static_cast<std::ptrdiff_t>(a), need.begin() + static_cast<std::ptrdiff_t>(b));
    }
    const std::size_t half = hold / 2;
    // Each low[k] averaged here lies within `hold` of sample i, so it is no larger than need[i],
    // and neither is their mean. This is why smoothing cannot push a peak back over the limit;
    // averaging over more than `hold` would lose that.
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t a = i > half ? i - half : 0, b = std::min(n, i + half + 1);
        double sum = 0;
        for (std::size_t k = a; k < b; ++k) sum += low[k];
        pcm.samples[i] = static_cast<float>(pcm.samples[i] * sum / static_cast<double>(b - a));
    }
}

}  // namespace

// Samples may pass 1.0 here, as nothing is clamped; normalise() runs its limiter after this step.
void applyGain(Pcm& pcm, double db) {
    const auto g = static_cast<float>(fromDb(db));
    for (float& v : pcm.samples) v *= g;
}

void normalise(Pcm& pcm, const LoudnessTarget& target) {
    const double ceiling = target.ceiling - kEncoderHeadroom;
    // The limiter works on samples; the peaks between them can stand a little higher, so each
    // pass that still finds one over the ceiling limits a little lower.
    double margin = 0.3;
    for (int pass = 0; pass < 8; ++pass, margin += 0.2) {
        const Loudness now = measure(pcm);
        // Lifting -70 to a target of -16 would add 54 dB to whatever noise is there.
        if (now.lufs <= -69) return;  // silence stays silence
        if (std::fabs(now.lufs - target.lufs) < 0.05 && now.dbtp <= ceiling) return;
        // Limiting in one pass lowers the loudness a little, and the gain of the next pass makes
        // that up. After the eighth pass the result stands as it is.
        applyGain(pcm, target.lufs - now.lufs);
        // Measured afresh because the gain has just moved the peak. With the default ceiling the
        // first pass limits at -1.5 - 0.3 = -1.8 dB.
        if (measure(pcm).dbtp > ceiling) limit(pcm, fromDb(ceiling - margin));
    }
}

}  // namespace zuva::bake
