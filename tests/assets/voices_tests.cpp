// The baked voices: every sound at its class's loudness under the true-peak ceiling, and every
// word as easy to make out as the synthesiser said it. A speech recogniser (pocketsphinx),
// told the game's own phrases as its only choices, listens to each voice and to the
// unprocessed take it was made from; the processing may not lose a word.
#include "pack.hpp"
#include "loudness.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace zuva::bake;
using namespace zuva::bake::test;

namespace {

std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// "Oops, it's wrong." as the recogniser writes it: "oops it's wrong".
std::string phrase(const std::string& said) {
    std::string out;
    for (char c : said) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalpha(u) || c == '\'')
            out += static_cast<char>(std::tolower(u));
        else if (!out.empty() && out.back() != ' ')
            out += ' ';
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

struct Voice {
    std::string file, raw, expected;
};

std::vector<Voice> voices() {
    std::map<std::string, std::string> raw;
    std::ifstream list(std::string(ZUVA_ASSET_CACHE) + "/voices.tsv");
    for (std::string line; std::getline(list, line);) {
        const auto a = line.find('\t'), b = line.find('\t', a + 1);
        raw[line.substr(0, a)] = line.substr(a + 1, b - a - 1);
    }
    std::vector<Voice> out;
    for (const auto& a : catalogue().expand())
        if (a.rule->recipe == "speech")
            out.push_back({a.name, raw[a.name], phrase(a.entry ? a.entry->get("say") : a.rule->get("say"))});
    return out;
}

// Words the recogniser's dictionary lacks, in its own phone set.
const std::map<std::string, std::string> kExtraWords = {{"semicircle", "S EH M IY S ER K AH L"}};

// What the recogniser hears in each file, by file index: one batch run over all of them. Every
// file is heard at the same peak level with the same 0.3 s of silence at both ends: the
// recogniser learns the room from the first frames it hears and is swayed by the level, so
// without this the check would judge the loudness and the length of the silence (measured
// elsewhere) rather than the words. Even so a word it barely tells from another flips with a
// decibel, so each file is heard at two levels and counts as made out when either is right.
std::vector<std::string> recognise(const std::vector<std::string>& files, const std::set<std::string>& phrases,
                                   const fs::path& dir, int peakDb) {
    const std::string model = "/usr/share/pocketsphinx/model/en-us";
    fs::create_directories(dir / "wav");
    std::ofstream grammar(dir / "phrases.jsgf");
    grammar << "#JSGF V1.0;\ngrammar zuva;\npublic <phrase> = ";
    std::set<std::string> words;
    bool first = true;
    for (const auto& p : phrases) {
        grammar << (first ? "" : " | ") << p;
        first = false;
        std::istringstream in(p);
        for (std::string w; in >> w;) words.insert(w);
    }
    grammar << ";\n";
    grammar.close();
    std::ofstream dict(dir / "words.dict");
    std::ifstream cmu(model + "/cmudict-en-us.dict");
    for (std::string line; std::getline(cmu, line);) {
        std::string w = line.substr(0, line.find(' '));
        if (const auto paren = w.find('('); paren != std::string::npos) w = w.substr(0, paren);
        if (words.count(w)) dict << line << "\n";
    }
    for (const auto& [w, phones] : kExtraWords) dict << w << " " << phones << "\n";
    dict.close();
    std::ofstream control(dir / "files.ctl");
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string wav = (dir / "wav" / (std::to_string(i) + ".wav")).string();
        EXPECT_EQ(std::system(("sox -D " + quote(files[i]) + " -r 16000 -c 1 -b 16 " + quote(wav) + " norm " + std::to_string(peakDb) + " pad 0.3 0.3 2>/dev/null").c_str()), 0)
            << files[i];
        control << i << "\n";
    }
    control.close();
    const std::string command = "pocketsphinx_batch -adcin yes -cepdir " + quote((dir / "wav").string()) +
                                " -cepext .wav -ctl " + quote((dir / "files.ctl").string()) + " -jsgf " +
                                quote((dir / "phrases.jsgf").string()) + " -dict " + quote((dir / "words.dict").string()) +
                                " -hmm " + model + "/en-us -hyp " + quote((dir / "heard.txt").string()) + " >" +
                                quote((dir / "log.txt").string()) + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "see " << (dir / "log.txt");
    std::vector<std::string> heard(files.size());
    std::ifstream hyp(dir / "heard.txt");
    for (std::string line; std::getline(hyp, line);) {
        const auto open = line.rfind('(');
        if (open == std::string::npos) continue;
        std::istringstream id(line.substr(open + 1));
        std::size_t index = 0;
        if (!(id >> index) || index >= files.size()) continue;
        std::string text = line.substr(0, open);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        heard[index] = text;
    }
    return heard;
}

} // namespace

TEST(BakedPack, EverySoundIsAtItsLoudnessUnderTheCeiling) {
    REQUIRE_BAKED();
    const fs::path scratch = fs::temp_directory_path() / ("zuva_loudness_" + std::to_string(getpid()) + ".wav");
    int sounds = 0;
    for (const auto& a : catalogue().expand()) {
        if (a.kind() != "mp3") continue;
        const Loudness l = measure(decodeMp3(path(a.name), scratch.string()));
        const double target = std::stod(a.rule->get("loudness"));
        EXPECT_NEAR(l.lufs, target, 1.0) << a.name;
        EXPECT_LE(l.dbtp, kTruePeakCeiling) << a.name;
        ++sounds;
    }
    EXPECT_GT(sounds, 100);
}

TEST(BakedPack, TheRecogniserMakesOutEveryVoiceAtLeastAsWellAsItsUnprocessedTake) {
    REQUIRE_BAKED();
    if (std::system("command -v pocketsphinx_batch >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pocketsphinx";
    const auto all = voices();
    std::set<std::string> phrases;
    std::vector<std::string> baked, raw;
    for (const auto& v : all) {
        ASSERT_TRUE(fs::exists(v.raw)) << v.file << ": the baker's voices.tsv names no take it was made from";
        phrases.insert(v.expected);
        baked.push_back(path(v.file));
        raw.push_back(v.raw);
    }
    const fs::path dir = fs::temp_directory_path() / ("zuva_voices_" + std::to_string(getpid()));
    std::vector<std::vector<std::string>> heard;
    for (int level : {-3, -15}) {
        heard.push_back(recognise(baked, phrases, dir / ("baked" + std::to_string(level)), level));
        heard.push_back(recognise(raw, phrases, dir / ("raw" + std::to_string(level)), level));
    }
    const auto& heardBaked = heard[0];
    int rightBaked = 0, rightRaw = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const bool b = heard[0][i] == all[i].expected || heard[2][i] == all[i].expected;
        const bool r = heard[1][i] == all[i].expected || heard[3][i] == all[i].expected;
        if (!b) std::cout << "  " << all[i].file << ": \"" << all[i].expected << "\" heard as \"" << heardBaked[i] << "\"" << (r ? "" : " (so was its take)") << "\n";
        rightBaked += b;
        rightRaw += r;
        if (r) {
            EXPECT_TRUE(b) << all[i].file << ": \"" << all[i].expected << "\" heard as \"" << heardBaked[i] << "\"";
        }
    }
    const auto n = static_cast<double>(all.size());
    std::cout << "recognised: " << rightBaked << " of " << all.size() << " baked voices (" << 100 * rightBaked / n
              << " %), " << rightRaw << " unprocessed takes (" << 100 * rightRaw / n << " %)\n";
    EXPECT_GE(rightBaked, rightRaw);
    fs::remove_all(dir);
}
