// The asset catalogue: every file the game loads, the recipe that bakes it and, for
// numbered families, the content set (word, picture, voice) each number comes from.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zuva::bake {

// Key/value fields of one line, in the order they were written.
using Fields = std::map<std::string, std::string>;

// One index of a content set, e.g. object 8: word "Ice-Cream", said as "I, for ice cream.".
struct SetEntry {
    int index = 0;
    Fields fields;
    std::string get(const std::string& key) const;
};

struct ContentSet {
    std::string name;
    std::vector<SetEntry> entries; // sorted by index, indices 0..n-1 without gaps
    const SetEntry* find(int index) const;
};

// One "asset" line: a single file, or a numbered family first..last.
struct AssetRule {
    std::string pattern; // "MS_BG.png" or "V1_Object_%d.png"
    bool numbered = false;
    int first = 0;
    int last = 0;
    std::string recipe;
    Fields args;
    int line = 0;
    int offsetValue = 0; // "offset=", checked when the line is read

    std::string fileName(int number) const;
    std::string get(const std::string& key, const std::string& fallback = {}) const;
    // "set=object" plus "offset=1" means file number n shows entry n - 1 of the set.
    std::string setName() const { return get("set"); }
    int offset() const { return offsetValue; }
};

// One baked file: a rule expanded for one number, with its content entry if it has one.
struct Asset {
    std::string name;
    const AssetRule* rule = nullptr;
    int number = -1;
    const SetEntry* entry = nullptr;
    std::string kind() const; // "png", "mp3", "plist", "ttf", or "txt"
};

// Numbers in a catalogue (set indices, file numbers, offsets) stay within 0..kMaxNumber (offsets
// may be negative as far): a typo such as 1..2147483647 is an error, not a bake that never ends.
inline constexpr int kMaxNumber = 99999;

struct Catalogue {
    std::string source = "catalogue"; // the file it was read from, named in every message
    std::map<std::string, ContentSet> sets;
    std::vector<AssetRule> rules;

    // Every file, in catalogue order.
    std::vector<Asset> expand() const;
    // Problems that would let word, picture and voice drift apart; empty when all is well.
    std::vector<std::string> check() const;
};

// Parses the catalogue text; throws std::runtime_error naming the source and the line
// ("SOURCE:LINE: why") on bad input.
Catalogue parseCatalogue(const std::string& text, const std::string& source = "catalogue");
Catalogue loadCatalogue(const std::string& path);

// Splits "a b=\"c d\" e" into words, honouring double quotes (the quotes are dropped).
std::vector<std::string> splitWords(const std::string& line);

struct Size {
    int width = 0;
    int height = 0;
};
// The largest side of a picture the game loads; it refuses a larger one and draws a placeholder.
inline constexpr int kMaxPictureSide = 4096;
std::optional<Size> parseSize(const std::string& text);
// "0.3..2.5" as seconds.
std::optional<std::pair<double, double>> parseRange(const std::string& text);

} // namespace zuva::bake
