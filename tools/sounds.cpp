#include "sounds.hpp"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace zuva::bake {

// Bump when the processing below changes, so cached results are made again.
constexpr const char* kSpeechVersion = "speech-2";
constexpr const char* kPostVersion = "post-16";

std::string hashOf(const std::string& text) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

std::string shellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

void run(const std::string& command) {
    if (std::system(command.c_str()) != 0) throw std::runtime_error("command failed: " + command);
}

void runParallel(std::size_t count, int workers, const std::function<void(std::size_t)>& job) {
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex lock;
    std::vector<std::thread> threads;
    for (int w = 0; w < std::max(1, workers); ++w)
        threads.emplace_back([&] {
            for (std::size_t i = next++; i < count; i = next++) {
                try {
                    job(i);
                } catch (...) {
                    std::lock_guard<std::mutex> g(lock);
                    if (!failure) failure = std::current_exception();
                }
            }
        });
    for (auto& t : threads) t.join();
    if (failure) std::rethrow_exception(failure);
}

namespace {

bool have(const char* program) {
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

std::string schemeString(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Speaks every text into its wav, one festival process per worker fed many utterances.
std::string synthesise(const std::vector<std::pair<std::string, std::string>>& todo, const std::string& dir, int jobs) {
    if (todo.empty()) return "cache";
    const bool festival = have("festival");
    if (!festival && !have("flite")) throw std::runtime_error("neither festival nor flite is installed");
    if (festival) {
        const int workers = std::min<int>(jobs, static_cast<int>(todo.size()));
        std::vector<std::string> scripts(static_cast<std::size_t>(workers));
        for (std::size_t i = 0; i < todo.size(); ++i) {
            auto& s = scripts[i % scripts.size()];
            if (s.empty()) s = "(voice_cmu_us_slt_arctic_hts)\n";
            s += "(utt.save.wave (utt.synth (Utterance Text " + schemeString(todo[i].first) + ")) " +
                 schemeString(todo[i].second + ".part") + " 'riff)\n";
        }
        runParallel(scripts.size(), workers, [&](std::size_t w) {
            const std::string path = dir + "/worker" + std::to_string(w) + ".scm";
            std::ofstream(path) << scripts[w];
            run("festival -b " + shellQuote(path) + " >/dev/null 2>&1");
        });
        bool all = true;
        for (auto& [text, wav] : todo) {
            if (fs::exists(wav + ".part") && fs::file_size(wav + ".part") > 1000)
                fs::rename(wav + ".part", wav);
            else
                all = false;
        }
        if (all) return "festival";
        if (!have("flite")) throw std::runtime_error("festival made no speech and flite is missing");
    }
    // flite's slt voice: quick, one process per utterance.
    runParallel(todo.size(), jobs, [&](std::size_t i) {
        const auto& [text, wav] = todo[i];
        if (fs::exists(wav)) return;
        run("flite -voice slt -t " + shellQuote(text) + " -o " + shellQuote(wav + ".part"));
        fs::rename(wav + ".part", wav);
    });
    return "flite";
}

// The music: a gentle tune in C major, summed here so the loop is exact. Notes that ring past
// the end are wrapped to the start, so the last bar flows into the first without a seam.
void writeMusic(const std::string& path, int bpm, int beats) {
    const int rate = 44100;
    const double beat = 60.0 / bpm;
    const auto length = static_cast<std::size_t>(std::llround(beats * beat * rate));
    std::vector<double> mix(length, 0.0);
    auto note = [&](double startBeat, double midi, double seconds, double gain, double decay, double attack, int kind) {
        const double f = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
        const auto start = static_cast<std::size_t>(std::llround(startBeat * beat * rate));
        const auto n = static_cast<std::size_t>(seconds * rate);
        for (std::size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / rate;
            double env = std::exp(-t / decay) * std::min(1.0, t / attack);
            env *= std::min(1.0, (seconds - t) / 0.05); // fade the tail to nothing
            double v = std::sin(2 * M_PI * f * t);
            if (kind == 0) v += 0.25 * std::sin(4 * M_PI * f * t) + 0.08 * std::sin(6 * M_PI * f * t); // music box
            if (kind == 2) v = 0.6 * v + 0.3 * std::sin(2 * M_PI * f * 1.003 * t);                     // soft pad
            mix[(start + i) % length] += gain * env * v;
        }
    };
    // I - V - vi - IV, one chord per bar of four beats.
    const int roots[] = {48, 55, 57, 53};
    const int chords[4][3] = {{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69}};
    // Melody degrees per bar (C major pentatonic), eight eighth-notes; -1 rests.
    const int tunes[8][8] = {{72, -1, 76, 79, 76, -1, 74, 72}, {74, -1, 71, 74, 79, -1, 74, -1},
                             {76, -1, 72, 76, 81, 79, 76, -1}, {77, -1, 76, 74, 72, -1, 69, -1},
                             {72, 74, 76, -1, 79, -1, 76, 74}, {74, -1, 79, -1, 77, 76, 74, -1},
                             {76, 79, 81, -1, 79, 76, 72, -1}, {74, -1, 72, -1, 72, -1, -1, -1}};
    const int bars = beats / 4;
    for (int bar = 0; bar < bars; ++bar) {
        const int c = bar % 4;
        const double b0 = bar * 4.0;
        note(b0, roots[c], beat * 3.5, 0.22, 1.2, 0.01, 1);
        note(b0 + 2, roots[c] + 7, beat * 1.8, 0.14, 0.8, 0.01, 1);
        for (int k = 0; k < 3; ++k) note(b0, chords[c][k], beat * 4.2, 0.05, 2.5, 0.3, 2);
        const int* tune = tunes[bar % 8];
        if (bar % 16 >= 12 && bar % 2 == 1) continue; // breathe now and then
        for (int e = 0; e < 8; ++e)
            if (tune[e] > 0) note(b0 + e * 0.5, tune[e], beat * 1.4, 0.2, 0.45, 0.004, 0);
    }
    double peak = 1e-9;
    for (double v : mix) peak = std::max(peak, std::fabs(v));
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(static_cast<std::uint32_t>(36 + length * 2));
    out.write("WAVEfmt ", 8);
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    out.write("data", 4);
    u32(static_cast<std::uint32_t>(length * 2));
    for (double v : mix) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v / peak * 32000))));
}

// The sox line that makes each effect: soft envelopes, no clicks. Every sox call runs with -R
// (repeatable): its dither and noise are seeded the same each time, so one checkout bakes the
// same bytes on every machine and the voice checks judge one fixed pack.
std::string effectCommand(const std::string& name, const std::string& out) {
    const std::string fmt = " -r 22050 -c 1 -b 16 ";
    const std::string o = shellQuote(out);
    if (name == "tap") return "sox -R -n" + fmt + o + " synth 0.09 sine 1100:520 fade h 0.003 0.09 0.07";
    if (name == "blip")
        return "sox -R -n" + fmt + o + ".a.wav synth 0.08 sine 660 fade h 0.005 0.08 0.05 && sox -R -n" + fmt + o +
               ".b.wav synth 0.16 sine 990 fade h 0.005 0.16 0.12 && sox -R " + o + ".a.wav " + o + ".b.wav " + o +
               " && rm -f " + o + ".a.wav " + o + ".b.wav";
    if (name == "sparkle") {
        std::string cmd, parts;
        const double freqs[] = {1046.5, 1318.5, 1568.0, 2093.0, 2637.0};
        for (int i = 0; i < 5; ++i) {
            const std::string p = out + ".p" + std::to_string(i) + ".wav";
            cmd += "sox -R -n" + fmt + shellQuote(p) + " synth 0.5 sine " + std::to_string(freqs[i]) +
                   " fade h 0.003 0.5 0.45 pad " + std::to_string(i * 0.07) + " " + std::to_string(0.3 - i * 0.07) +
                   " && ";
            parts += " " + shellQuote(p);
        }
        return cmd + "sox -R -m" + parts + " " + o + " reverb 30 && rm -f" + parts;
    }
    if (name == "whoosh")
        return "sox -R -n" + fmt + o + " synth 0.55 pinknoise sinc 500-2600 fade q 0.25 0.55 0.3 tremolo 6 20";
    if (name == "fail")
        return "sox -R -n" + fmt + o + ".a.wav synth 0.22 triangle 392 fade h 0.01 0.22 0.08 && sox -R -n" + fmt + o +
               ".b.wav synth 0.45 triangle 330:262 fade h 0.01 0.45 0.3 tremolo 7 40 && sox -R " + o + ".a.wav " + o +
               ".b.wav " + o + " && rm -f " + o + ".a.wav " + o + ".b.wav";
    throw std::runtime_error("unknown effect " + name);
}

} // namespace

SoundReport bakeSounds(const std::vector<SoundRequest>& requests, const std::string& cacheDir, int jobs) {
    SoundReport report;
    const std::string speechDir = cacheDir + "/speech", mp3Dir = cacheDir + "/mp3";
    fs::create_directories(speechDir);
    fs::create_directories(mp3Dir);

    // 1. Speech that is not in the cache yet, kept apart by the voice that speaks it, so
    //    installing festival later replaces flite's takes.
    const std::string voice = have("festival") ? "festival" : "flite";
    auto speechWav = [&](const std::string& text) {
        return speechDir + "/" + hashOf(std::string(kSpeechVersion) + voice + text) + ".wav";
    };
    std::vector<std::pair<std::string, std::string>> todo;
    std::map<std::string, bool> queued;
    for (const auto& r : requests) {
        if (r.kind != SoundRequest::Kind::Speech) continue;
        const std::string wav = speechWav(r.text);
        if (!fs::exists(wav) && !queued[wav]) {
            todo.emplace_back(r.text, wav);
            queued[wav] = true;
        }
    }
    report.synthesised = static_cast<int>(todo.size());
    report.voice = synthesise(todo, speechDir, jobs);

    // The unprocessed take of every voice, for the recogniser check.
    {
        std::ofstream list(cacheDir + "/voices.tsv");
        for (const auto& r : requests)
            if (r.kind == SoundRequest::Kind::Speech)
                list << fs::path(r.target).filename().string() << "\t" << speechWav(r.text) << "\t" << r.text << "\n";
    }

    // 2. Trim, level and encode, in parallel; each result cached by what made it.
    std::atomic<int> encoded{0};
    auto encodeOne = [&](const SoundRequest& r) {
        char level[64];
        std::snprintf(level, sizeof level, "%.2f|%.2f", r.loudness.lufs, r.loudness.ceiling);
        const std::string key = std::string(kPostVersion) + "|" + voice + "|" + std::to_string(static_cast<int>(r.kind)) + "|" + r.text +
                                "|" + std::to_string(r.bpm) + "|" + std::to_string(r.beats) + "|" + level;
        const std::string base = mp3Dir + "/" + hashOf(key);
        const std::string mp3 = base + ".mp3", wav = base + ".wav";
        if (!fs::exists(mp3)) {
            Pcm pcm;
            int bitrate = 64;
            if (r.kind == SoundRequest::Kind::Speech) {
                // 3 dB down first: the synthesiser's takes reach full scale, and resampling a
                // full-scale wave clips.
                run("sox -R " + shellQuote(speechWav(r.text)) + " -c 1 -b 16 " + shellQuote(wav) + " gain -3 rate 22050");
                pcm = readWav(wav);
                // Only true silence goes: the synthesiser's floor is near -75 dBFS and its
                // softest consonants near -50, so the cut sits between them, with a margin.
                // The lead-in before the first sound (about 0.2 s) stays: cut shorter, a
                // listener (and the recogniser of the tests) loses the start of "tongue" and
                // "palm".
                trimSilence(pcm, -62, 0.3, 0.25);
                fadeEnds(pcm, 0.008, 0.03);
                pad(pcm, 0, 0.08);
            } else if (r.kind == SoundRequest::Kind::Effect) {
                run(effectCommand(r.text, wav));
                pcm = readWav(wav);
            } else {
                writeMusic(wav, r.bpm, r.beats);
                pcm = readWav(wav);
                bitrate = 96;
            }
            normalise(pcm, r.loudness);
            // The encoder's low-pass takes a little loudness away and its ringing can push a
            // peak up: measure what a player will decode and correct the gain until the MP3
            // itself is on target and under the ceiling.
            for (int attempt = 0;; ++attempt) {
                writeWav(wav, pcm);
                run("lame --quiet -m m -b " + std::to_string(bitrate) + " " + shellQuote(wav) + " " + shellQuote(mp3 + ".part"));
                const Loudness heard = measure(decodeMp3(mp3 + ".part", wav + ".check.wav"));
                const double up = r.loudness.lufs - heard.lufs, room = r.loudness.ceiling - 0.1 - heard.dbtp;
                if ((std::fabs(up) <= 0.15 && room >= 0) || attempt == 3) break;
                applyGain(pcm, std::min(up, room));
            }
            fs::rename(mp3 + ".part", mp3);
            fs::remove(wav);
            ++encoded;
        }
        fs::copy_file(mp3, r.target, fs::copy_options::overwrite_existing);
    };
    runParallel(requests.size(), jobs, [&](std::size_t i) {
        const auto& r = requests[i];
        try {
            encodeOne(r);
        } catch (const std::exception& e) {
            throw std::runtime_error(r.where.empty() ? e.what() : r.where + ": " + e.what());
        }
    });
    report.encoded = encoded;
    return report;
}

} // namespace zuva::bake
