/*
 * Turns the catalogue's text into sets and asset rules, and those into the list of files to make.
 * parseCatalogue splits each line into words and fields, stops at the first malformed line, and
 * builds the sets once all lines are read. Catalogue::expand then makes one asset per number of
 * each rule and ties it to its set entry, while Catalogue::check looks for contradictions between
 * rules and sets and returns them as messages instead of throwing. Assets and entries are handed
 * out as pointers into the Catalogue, which must therefore outlive them unchanged.
 */
#include "catalogue.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace zuva::bake {

// A missing field and an empty one look the same to the caller, and check() treats both as
// missing.
std::string SetEntry::get(const std::string& key) const {
    auto it = fields.find(key);
    return it == fields.end() ? std::string{} : it->second;
}

// The index can serve as the position because parseCatalogue accepts only sets numbered from 0
// without gaps. Anything outside gives null, which expand passes on as an asset without an entry.
const SetEntry* ContentSet::find(int index) const {
    if (index < 0 || index >= static_cast<int>(entries.size())) return nullptr;
    return &entries[static_cast<std::size_t>(index)];
}

// Puts the number, without padding, in place of the first "%d": "cat%d.png" with 7 gives
// "cat7.png". The search cannot fail, as `numbered` is set only for patterns that hold "%d";
// check() reports a second one.
std::string AssetRule::fileName(int number) const {
    if (!numbered) return pattern;
    const auto at = pattern.find("%d");
    return pattern.substr(0, at) + std::to_string(number) + pattern.substr(at + 2);
}

// The fallback stands in only for an absent key; "key=" with nothing after it gives the empty
// value.
std::string AssetRule::get(const std::string& key, const std::string& fallback) const {
    auto it = args.find(key);
    return it == args.end() ? fallback : it->second;
}

// Counts from the last dot, so "a.b.png" is "png"; a name without a dot has an empty kind.
std::string Asset::kind() const {
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string{} : name.substr(dot + 1);
}

// Splits at spaces and tabs outside quotes. Quotes may open in the middle of a word and are
// dropped, so say="red cat" becomes the single word say=red cat. There is no escape for a quote
// itself.
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    // `any` tells a word that is empty but quoted, which is kept, from a run of spaces, which
    // makes no word.
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (quoted) throw std::runtime_error("unbalanced quote");
    if (any) words.push_back(word);
    return words;
}

// Both numbers must be above 0 and use up their whole side of the first 'x': "640x480" passes,
// while "640x", "0x480" and "640x480x2" give nullopt.
std::optional<Size> parseSize(const std::string& text) {
    const auto x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    int w = 0, h = 0;
    const char* end = text.data() + text.size();
    const auto [wEnd, wError] = std::from_chars(text.data(), text.data() + x, w);
    const auto [hEnd, hError] = std::from_chars(text.data() + x + 1, end, h);
    if (wError != std::errc() || wEnd != text.data() + x || hError != std::errc() || hEnd != end || w <= 0 || h <= 0)
        return std::nullopt;
    return Size{w, h};
}

// "0.5..2" gives 0.5 and 2. stod throws on text that is no number or out of range, and both cases
// become nullopt, so callers have a single failure to test.
std::optional<std::pair<double, double>> parseRange(const std::string& text) {
    const auto dots = text.find("..");
    if (dots == std::string::npos) return std::nullopt;
    try {
        return std::make_pair(std::stod(text.substr(0, dots)), std::stod(text.substr(dots + 2)));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

namespace {

// Reads key=value words starting at `from`, which skips the fixed words of the line: 3 for a set,
// 4 for an asset. Only the first '=' splits, so a value may contain more of them.
Fields parseFields(const std::vector<std::string>& words, std::size_t from) {
    Fields fields;
    for (std::size_t i = from; i < words.size(); ++i) {
        const auto eq = words[i].find('=');
        if (eq == std::string::npos || eq == 0) throw std::runtime_error("expected key=value, got '" + words[i] + "'");
        // emplace leaves an existing key alone and reports it, which is how a repeated key is
        // caught instead of silently replaced.
        if (!fields.emplace(words[i].substr(0, eq), words[i].substr(eq + 1)).second)
            throw std::runtime_error("key '" + words[i].substr(0, eq) + "' given twice");
    }
    return fields;
}

// The whole text must be the number, so "12a" throws, as does a value too large for int. Negative
// values are refused unless the caller lowers `lowest`, as the offset does.
int parseInt(const std::string& text, const char* what, int lowest = 0) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        throw std::runtime_error(std::string(what) + " is not a whole number: '" + text + "'");
    if (value < lowest || value > kMaxNumber)
        throw std::runtime_error(std::string(what) + " " + text + " is outside " + std::to_string(lowest) + ".." +
                                 std::to_string(kMaxNumber));
    return value;
}

} // namespace

// Works in two stages, because entries of a set may be spread over the text in any order, and an
// asset may name a set that comes later. Whether that set exists is left to check().
Catalogue parseCatalogue(const std::string& text, const std::string& source) {
    Catalogue cat;
    cat.source = source;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    // Keyed by index, so the entries come out sorted for the gap test below.
    std::map<std::string, std::map<int, SetEntry>> pending;
    while (std::getline(in, line)) {
        ++lineNo;
        try {
            const auto hash = line.find('#');
            // A '#' starts a remark only when no quote stands before it, so say="number # one"
            // keeps its sign. With no quote on the line, find gives npos, which is larger than any
            // position.
            if (hash != std::string::npos && line.find('"') > hash) line.resize(hash);
            const auto words = splitWords(line);
            if (words.empty()) continue;
            if (words[0] == "set") {
                if (words.size() < 3) throw std::runtime_error("set needs a name and an index");
                SetEntry entry;
                entry.index = parseInt(words[2], "the index");
                entry.fields = parseFields(words, 3);
                if (!pending[words[1]].emplace(entry.index, entry).second)
                    throw std::runtime_error("index " + words[2] + " of set " + words[1] + " given twice");
            } else if (words[0] == "asset") {
                if (words.size() < 4) throw std::runtime_error("asset needs a name, a range and a recipe");
                AssetRule rule;
                rule.pattern = words[1];
                rule.line = lineNo;
                rule.numbered = rule.pattern.find("%d") != std::string::npos;
                if (rule.numbered) {
                    // "1..12" gives 1 and 12, both included.
                    const auto dots = words[2].find("..");
                    if (dots == std::string::npos) throw std::runtime_error("a numbered name needs a range first..last");
                    rule.first = parseInt(words[2].substr(0, dots), "the range's first number");
                    rule.last = parseInt(words[2].substr(dots + 2), "the range's last number");
                    if (rule.last < rule.first) throw std::runtime_error("empty range");
                } else if (words[2] != "-") {
                    throw std::runtime_error("a single name takes '-' as its range");
                }
                rule.recipe = words[3];
                rule.args = parseFields(words, 4);
                // Parsed here already, so that a bad offset is reported with its line; it may be
                // negative.
                if (auto it = rule.args.find("offset"); it != rule.args.end())
                    rule.offsetValue = parseInt(it->second, "offset", -kMaxNumber);
                cat.rules.push_back(std::move(rule));
            } else {
                throw std::runtime_error("unknown line kind '" + words[0] + "'");
            }
        } catch (const std::exception& e) {
            throw std::runtime_error(source + ":" + std::to_string(lineNo) + ": " + e.what());
        }
    }
    // Each set must run 0, 1, 2 and on: indexes 0, 1, 3 throw with "misses index 2".
    // ContentSet::find relies on this.
    for (auto& [name, byIndex] : pending) {
        ContentSet set;
        set.name = name;
        int expect = 0;
        for (auto& [index, entry] : byIndex) {
            if (index != expect)
                throw std::runtime_error(source + ": set " + name + " misses index " + std::to_string(expect));
            set.entries.push_back(entry);
            ++expect;
        }
        cat.sets.emplace(name, std::move(set));
    }
    return cat;
}

// The path doubles as the source name, so messages read "path:line: what".
Catalogue loadCatalogue(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::stringstream buf;
    buf << in.rdbuf();
    return parseCatalogue(buf.str(), path);
}

// Follows the order of the rules and, within one, the numbers from first to last. A rule whose set
// is unknown still expands, with null entries; check() is what reports it.
std::vector<Asset> Catalogue::expand() const {
    std::vector<Asset> out;
    for (const auto& rule : rules) {
        const ContentSet* set = nullptr;
        if (auto it = sets.find(rule.setName()); it != sets.end()) set = &it->second;
        for (int n = rule.first; n <= rule.last; ++n) {
            Asset a;
            a.name = rule.fileName(n);
            a.rule = &rule;
            // -1 marks an asset whose name carries no number.
            a.number = rule.numbered ? n : -1;
            // The offset maps file numbers to entry indexes: with offset 1, file 1 takes entry 0
            // and file 5 takes entry 4.
            if (set) a.entry = set->find(n - rule.offset());
            out.push_back(a);
        }
    }
    return out;
}

// Collects every problem it finds instead of stopping at the first; an empty result means none was
// found. main bakes only on an empty result, so a field that baking reads without testing should
// be tested here.
std::vector<std::string> Catalogue::check() const {
    std::vector<std::string> problems;
    std::set<std::string> names;
    // Which field of a set entry each recipe reads: a missing one would bake a blank.
    const std::map<std::string, std::string> needs = {
        {"speech", "say"}, {"emoji", "emoji"}, {"emoji-button", "emoji"}, {"colour-object", "rgb"},
        {"colour-button", "rgb"}, {"shape", "shape"}, {"name-label", "word"}, {"halves-left", "emoji"},
        {"halves-right", "emoji"}, {"letter-key", "word"}, {"number-key", "word"}, {"number-picture", "word"},
        {"level-card", "title"}, {"loading-tile", "word"}};
    for (const auto& rule : rules) {
        const std::string where = source + ":" + std::to_string(rule.line) + ": " + rule.pattern;
        // The first and last "%d" are at different places only when there are two or more.
        if (rule.numbered && rule.pattern.find("%d") != rule.pattern.rfind("%d"))
            problems.push_back(where + ": more than one %d");
        const auto set = rule.setName();
        if (set.empty()) {
            // Without a set, the rule itself has to carry the field, such as say= for a single
            // spoken word.
            if (auto need = needs.find(rule.recipe); need != needs.end() && rule.get(need->second).empty())
                problems.push_back(where + ": recipe " + rule.recipe + " needs a set or " + need->second + "=");
        } else {
            auto it = sets.find(set);
            if (it == sets.end()) {
                problems.push_back(where + ": unknown set " + set);
            } else {
                // The family must cover its set exactly: one file per entry, no file without one.
                const int size = static_cast<int>(it->second.entries.size());
                // A set of 5 with offset 1 needs the range 1..5: 1 - 1 is 0 and 5 - 1 is 4, the
                // last index.
                if (rule.first - rule.offset() != 0 || rule.last - rule.offset() != size - 1)
                    problems.push_back(where + ": range " + std::to_string(rule.first) + ".." +
                                       std::to_string(rule.last) + " does not cover set " + set + " of " +
                                       std::to_string(size));
                if (auto need = needs.find(rule.recipe); need != needs.end())
                    for (const auto& e : it->second.entries)
                        if (e.get(need->second).empty())
                            problems.push_back(where + ": entry " + std::to_string(e.index) + " of set " + set +
                                               " has no " + need->second);
            }
        }
        // Taken from the pattern, as all files of a rule share its extension.
        const auto dot = rule.pattern.rfind('.');
        const auto kind = dot == std::string::npos ? std::string{} : rule.pattern.substr(dot + 1);
        if (kind == "png") {
            const auto size = parseSize(rule.get("size"));
            if (!size)
                problems.push_back(where + ": a picture needs size=WxH");
            else if (size->width > kMaxPictureSide || size->height > kMaxPictureSide)
                problems.push_back(where + ": size " + rule.get("size") + " is larger than the game takes (" +
                                   std::to_string(kMaxPictureSide) + " on a side)");
        }
        if (kind == "mp3" && !parseRange(rule.get("seconds")))
            problems.push_back(where + ": a sound needs seconds=min..max");
        if (kind == "mp3") {
            const std::string lufs = rule.get("loudness");
            char* end = nullptr;
            // `end` stays null for an empty text, so the test below must ask for emptiness before
            // it reads *end. "-16" passes; "-16dB" stops at the 'd' and is reported, as is -3 for
            // being above -5.
            const double value = lufs.empty() ? 0 : std::strtod(lufs.c_str(), &end);
            if (lufs.empty() || *end != '\0' || value > -5 || value < -40)
                problems.push_back(where + ": a sound needs loudness=LUFS, between -40 and -5");
        }
        // `names` is shared by all rules, so two rules that would write the same file are caught
        // as well.
        for (int n = rule.first; n <= rule.last; ++n)
            if (!names.insert(rule.fileName(n)).second) problems.push_back(where + ": " + rule.fileName(n) + " twice");
    }
    // A set whose entries feed both a picture and a voice must have both families.
    for (const auto& [name, set] : sets) {
        // Looks through all rules for this set, since its pictures and its voices come from
        // separate ones.
        bool picture = false, sound = false;
        for (const auto& rule : rules) {
            if (rule.setName() != name) continue;
            if (rule.pattern.ends_with(".png")) picture = true;
            if (rule.pattern.ends_with(".mp3")) sound = true;
        }
        if (!picture && !sound) problems.push_back(source + ": set " + name + " is used by no asset");
        // The first entry alone decides whether the set counts as spoken.
        if (!set.entries.empty() && !set.entries.front().get("say").empty() && !sound)
            problems.push_back(source + ": set " + name + " has speech but no voice family");
    }
    return problems;
}

} // namespace zuva::bake
