// The catalogue: it names every file the game loads, and its words are the game's words.
#include "catalogue.hpp"

#include "app/WordLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace zuva::bake;

namespace {

// Loads the catalogue on the first call and returns the same object from then on, so the tests
// here share one parse and must treat it as read-only. If loading throws, the static stays
// uninitialised and the next call tries again.
const Catalogue& catalogue() {
    static const Catalogue cat = loadCatalogue(ZUVA_CATALOGUE);
    return cat;
}

// Names are folded into a set for quick lookup, so a file expanded twice shows up once; finding
// duplicates is left to check().
std::set<std::string> names() {
    std::set<std::string> out;
    for (const auto& a : catalogue().expand()) out.insert(a.name);
    return out;
}

// Keeps the entries' order and any repeated words, which the distinctness test needs when it
// compares sizes.
std::vector<std::string> words(const std::string& set) {
    std::vector<std::string> out;
    for (const auto& e : catalogue().sets.at(set).entries) out.push_back(e.get("word"));
    return out;
}

// A name pattern with the inclusive range of numbers that go into it. A single file has no %d and
// carries 0, 0, so a loop from first to last still visits it exactly once.
struct Family {
    const char* pattern;
    int first, last;
};

// Every name the screens and activities load, with the numbers they form it with.
const Family kGameFiles[] = {
    {"V1_Object_%d.png", 0, 25}, {"V1_Button_%d.png", 0, 25}, {"V1_Vocal_%d.mp3", 0, 25},
    {"V3_Computer_NormalButton_%d.png", 0, 25}, {"V4_Button_%d.png", 0, 19}, {"V4_Numbers_%d.png", 0, 19},
    {"Numeric_Vocal_%d.mp3", 1, 20}, {"V7_Computer_Object_%d.png", 0, 14},
    {"V7_Computer_NormalButton_%d.png", 0, 14}, {"V7_Vocal_Color_%d.mp3", 1, 15}, {"V8_Object_%d.png", 0, 14},
    {"V8_Sound_%d.mp3", 1, 15}, {"V14_Object_%d.png", 0, 30}, {"V14_Object_Name_%d.png", 0, 30},
    {"V14_Sound_BodyPartName_%d.mp3", 0, 30}, {"v13_Left_Part_%d.png", 0, 14}, {"v13_Right_Part_%d.png", 0, 14},
    {"MS_Kids_%d.png", 1, 4}, {"MS_Kids_EB_%d.png", 1, 4}, {"MS_OtherKIds_%d.png", 1, 2}, {"MS_Ttitle_%d.png", 1, 2},
    {"LVL_level_%d.png", 1, 14}, {"Loading_Img_%d.png", 1, 15}, {"Loading_Round_%d.png", 1, 2},
    {"Common_Obj_%d.png", 1, 4},
    {"MS_BG.png", 0, 0}, {"MS_Lapasni.png", 0, 0}, {"MS_Stone.png", 0, 0}, {"MS_Tree.png", 0, 0},
    {"MS_Play.png", 0, 0}, {"MS_Share.png", 0, 0}, {"MS_Sound_On.png", 0, 0}, {"MS_Sound_Off.png", 0, 0},
    {"LS_BG.png", 0, 0}, {"LVL_Home_btn.png", 0, 0}, {"Loading_BG.png", 0, 0}, {"Common_BG.png", 0, 0},
    {"Lvl_13_BG.png", 0, 0}, {"Common_Computer.png", 0, 0}, {"common_level_btn.png", 0, 0},
    {"common_hand_indi.png", 0, 0}, {"v13_round_button.png", 0, 0}, {"V14_OpenCard.png", 0, 0},
    {"AttractionParticle.plist", 0, 0}, {"BGParticle.plist", 0, 0}, {"ButterflyPart.plist", 0, 0},
    {"SplaceScreenParticle1.plist", 0, 0}, {"ToolCompleteParticle.plist", 0, 0}, {"TreeParticle.plist", 0, 0},
    {"starlight.plist", 0, 0},
    {"fantastic.mp3", 0, 0}, {"good_02.mp3", 0, 0}, {"Good_job.mp3", 0, 0}, {"nice_1.mp3", 0, 0},
    {"perfect_01.mp3", 0, 0}, {"It'sWrong.mp3", 0, 0}, {"no no.mp3", 0, 0}, {"tap button.mp3", 0, 0},
    {"other button.mp3", 0, 0}, {"particle 1.mp3", 0, 0}, {"tools_change.mp3", 0, 0}, {"FailSound.mp3", 0, 0},
    {"Instruction_%d.mp3", 1, 14}, {"VavAvivivBGMusic.mp3", 0, 0}, {"CooperBlackStd.ttf", 0, 0}, {"CREDITS", 0, 0},
};

// Puts n in place of the first %d, without padding: "V4_Button_%d.png" with 7 gives
// "V4_Button_7.png". The 2 steps over the placeholder's two characters. A pattern without %d comes
// back unchanged, whatever n is.
std::string fileName(const Family& f, int n) {
    std::string p = f.pattern;
    const auto at = p.find("%d");
    return at == std::string::npos ? p : p.substr(0, at) + std::to_string(n) + p.substr(at + 2);
}

} // namespace

// Checks one direction only: each name formed from the table must be catalogued, while extra
// catalogued names pass. The missing names are gathered first, so one failure reports both an
// example and the total.
TEST(Catalogue, NamesEveryFileTheGameLoads) {
    const auto have = names();
    std::vector<std::string> missing;
    for (const auto& f : kGameFiles)
        for (int n = f.first; n <= f.last; ++n)
            if (!have.count(fileName(f, n))) missing.push_back(fileName(f, n));
    EXPECT_TRUE(missing.empty()) << "first missing: " << (missing.empty() ? "" : missing.front()) << " of "
                                 << missing.size();
}

TEST(Catalogue, HasNoProblems) {
    const auto problems = catalogue().check();
    // gtest evaluates the streamed message only when the expectation fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
}

// The game's word lists are what a child reads; each entry's picture and voice are baked from
// the catalogue entry of the same index, which holds the word beside them. So every word the
// game shows must be its entry's word: a word changed in the game alone, without its picture
// and voice, fails here and names itself.
namespace {

// Ties one of the game's word lists to the content set it must agree with, index by index.
struct ShownList {
    const char* name;
    const std::vector<std::string>* words;
    const char* set;
    bool lowerLettersOnly; // the keyboard's spelling: "Ice-Cream" shows as "icecream"
};

// Several lists may share a set: three are held against "object" and two against "number". Only
// addresses of the word lists are stored, so it does not matter whether the lists are initialised
// before this table.
const ShownList kShownLists[] = {
    {"ObjnameV1", &ObjnameV1, "object", false}, {"Objname1", &Objname1, "object", false},
    {"ObjnameV2", &ObjnameV2, "object", true},  {"ObjnameV4", &ObjnameV4, "number", false},
    {"ObjnameV5", &ObjnameV5, "number", true},  {"ObjnameV8", &ObjnameV8, "shape", false},
};

// Drops everything that is not a letter and lowers the rest, so "T-Shirt 2" becomes "tshirt". The
// casts to unsigned char are needed because isalpha and tolower are undefined for negative char
// values other than EOF.
std::string lowerLetters(const std::string& word) {
    std::string out;
    for (char c : word)
        if (std::isalpha(static_cast<unsigned char>(c))) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

} // namespace

TEST(Catalogue, EveryWordTheGameShowsHasItsOwnPictureAndVoice) {
    for (const ShownList& list : kShownLists) {
        const ContentSet& set = catalogue().sets.at(list.set);
        // This has to be an ASSERT: the entries' indices are used below to subscript the game's
        // list, which would be read past its end if it were shorter than the set. A mismatch ends
        // the test, so later lists are not compared in that run.
        ASSERT_EQ(list.words->size(), set.entries.size()) << list.name << " against set " << list.set;
        for (const SetEntry& e : set.entries) {
            const std::string& shown = (*list.words)[static_cast<size_t>(e.index)];
            // Only the catalogue's word is reduced. The game's word is compared as it stands, so a
            // capital or a hyphen in a list marked lowerLettersOnly fails.
            const std::string baked = list.lowerLettersOnly ? lowerLetters(e.get("word")) : e.get("word");
            EXPECT_EQ(shown, baked) << list.name << "[" << e.index << "] is \"" << shown
                                    << "\", but the picture and voice of " << list.set << " " << e.index
                                    << " are of \"" << e.get("word") << "\"";
        }
    }
}

// A voice speaks its entry's word (a hyphen is a pause), so a word changed with its picture but
// not its voice is caught too.
TEST(Catalogue, EveryVoiceSpeaksItsWord) {
    for (const auto& [name, set] : catalogue().sets)
        for (const SetEntry& e : set.entries) {
            // An entry lacking either text has nothing to compare.
            if (e.get("say").empty() || e.get("word").empty()) continue;
            std::string said, word;
            for (char c : e.get("say")) said += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // The hyphen is replaced in the word but not in the spoken text: "Ice-Cream" is looked
            // for as "ice cream", so a voice line that kept the hyphen would fail. Searching for a
            // substring lets the line have a lead-in such as "A, for".
            for (char c : e.get("word")) word += c == '-' ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_NE(said.find(word), std::string::npos)
                << name << " " << e.index << ": the voice says \"" << e.get("say") << "\", not \"" << e.get("word") << "\"";
        }
}

// An entry's index fixes its letter: 0 is A, 1 is B, 25 is Z. Reordering the set therefore breaks
// this test even if every word keeps its own voice.
TEST(Catalogue, EveryObjectVoiceSaysItsLetter) {
    for (const auto& e : catalogue().sets.at("object").entries) {
        const char letter = static_cast<char>('A' + e.index);
        // The word may start in either case, but the voice line below must open with the capital
        // and a comma, as in "A, for apple." An empty word yields the null character here and an
        // empty line an empty prefix, so both fail without throwing.
        EXPECT_EQ(std::toupper(static_cast<unsigned char>(e.get("word")[0])), letter) << e.get("word");
        EXPECT_EQ(e.get("say").substr(0, 2), std::string(1, letter) + ",") << e.get("say");
    }
}

TEST(Catalogue, ContentSetsHoldDistinctEntries) {
    for (const char* set : {"colour", "body", "pair", "shape"}) {
        // A std::set drops repeats, so the two sizes are equal only when no word occurs twice.
        const auto w = words(set);
        EXPECT_EQ(std::set<std::string>(w.begin(), w.end()).size(), w.size()) << set;
    }
    // These counts agree with the ranges in kGameFiles: V7_Vocal_Color runs 1..15 and V14_Object
    // 0..30. Growing either set means changing both places.
    EXPECT_EQ(words("colour").size(), 15u);
    EXPECT_EQ(words("body").size(), 31u);
}

TEST(Catalogue, RejectsMalformedLinesNamingFileAndLine) {
    const struct {
        const char* text;
        const char* says;
    } bad[] = {
        {"asset V1_Object_%d.png - emoji", "cat.txt:1: a numbered name needs a range"},
        {"asset MS_BG.png 0..3 background", "cat.txt:1: a single name takes '-'"},
        {"asset V1_Object_%d.png 5..2 emoji", "cat.txt:1: empty range"},
        {"asset X.png - emoji size", "cat.txt:1: expected key=value"},
        {"set object 0 word=A word=B", "cat.txt:1: key 'word' given twice"},
        {"set object 0 say=\"A, for apple.", "cat.txt:1: unbalanced quote"},
        {"sound x.mp3 - speech", "cat.txt:1: unknown line kind"},
        {"set object 0 word=A\nset object 2 word=C", "cat.txt: set object misses index 1"},
        {"# fine\n\nasset A.png 1..2 emoji\n", "cat.txt:3: a single name takes '-'"},
        {"asset P_%d.png 0..1 emoji offset=one", "cat.txt:1: offset is not a whole number: 'one'"},
        {"asset P_%d.png 0..x emoji", "cat.txt:1: the range's last number is not a whole number: 'x'"},
        {"set object 1e3 word=A", "cat.txt:1: the index is not a whole number: '1e3'"},
        // A range to the largest int once looped for ever; now it is out of bounds.
        {"asset P_%d.png 2147483640..2147483647 emoji", "cat.txt:1: the range's first number 2147483640 is outside"},
        {"asset P_%d.png 0..99999999999 emoji", "cat.txt:1: the range's last number is not a whole number"},
        {"set object -1 word=A", "cat.txt:1: the index -1 is outside 0..99999"},
    };
    for (const auto& c : bad) {
        try {
            parseCatalogue(c.text, "cat.txt");
            // Records the failure and goes on, so one wrongly accepted text does not hide the rows
            // after it.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            // Looks for a fragment because some rows give only the start of the message, such as
            // those ending in "is outside".
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.text << "\n -> " << e.what();
        }
    }
    // The largest numbers allowed still read and expand.
    const auto big = parseCatalogue("asset P_%d.png 99998..99999 emoji emoji=1F34E size=1x1 offset=-99999\n");
    // Both ends of a range are included, so 99998..99999 makes two files.
    EXPECT_EQ(big.expand().size(), 2u);
}

// A family that leaves out an entry, or a voice family missing for a spoken set, is caught
// before anything is baked.
TEST(Catalogue, CheckCatchesWordsPicturesAndVoicesDriftingApart) {
    // Two entries, each with a picture and a spoken line, are the base that every case below adds
    // its asset lines to.
    const std::string sets = "set thing 0 word=Apple emoji=1F34E say=\"A, for apple.\"\n"
                             "set thing 1 word=Ball emoji=26BD say=\"B, for ball.\"\n";
    // The rules must be well formed: a syntax error would throw from parseCatalogue before check()
    // could report anything.
    auto problems = [&](const std::string& rules) { return parseCatalogue(sets + rules).check(); };
    // The sound case to compare the others with. Pictures 0..1 match entries 0 and 1 directly;
    // voices are numbered from 1, and offset=1 brings S_1 back to entry 0 and S_2 to entry 1.
    EXPECT_TRUE(problems("asset P_%d.png 0..1 emoji set=thing size=10x10\n"
                         "asset S_%d.mp3 1..2 speech set=thing offset=1 seconds=0.1..2 loudness=-16\n")
                    .empty());
    // The pictures stop at 0, so entry 1 has a voice but no picture.
    EXPECT_FALSE(problems("asset P_%d.png 0..0 emoji set=thing size=10x10\n"
                          "asset S_%d.mp3 0..1 speech set=thing seconds=0.1..2 loudness=-16\n")
                     .empty());
    EXPECT_FALSE(problems("asset P_%d.png 0..1 emoji set=thing size=10x10\n").empty()); // no voice
    EXPECT_FALSE(problems("asset P_%d.png 0..1 emoji set=thing\n"
                          "asset S_%d.mp3 0..1 speech set=thing seconds=0.1..2 loudness=-16\n")
                     .empty()); // no size
    // Both entries are covered here, so only the repeated file names can give this away.
    EXPECT_FALSE(problems("asset P_%d.png 0..1 emoji set=thing size=10x10\n"
                          "asset P_%d.png 0..1 emoji set=thing size=10x10\n"
                          "asset S_%d.mp3 0..1 speech set=thing seconds=0.1..2 loudness=-16\n")
                     .empty()); // the same file twice
    EXPECT_FALSE(problems("asset P_%d.png 0..1 emoji set=thing size=10x10\n"
                          "asset S_%d.mp3 0..1 speech set=thing seconds=0.1..2\n")
                     .empty()); // a sound without its loudness
}

// A picture larger than the game loads is refused before anything is baked, naming its line;
// the largest the game takes, and a size written loosely, are told apart.
TEST(Catalogue, CheckRefusesPicturesTheGameWouldNotLoad) {
    const std::pair<const char*, const char*> cases[] = {
        {"size=5000x5000", "catalogue:2: Big.png: size 5000x5000 is larger than the game takes (4096 on a side)"},
        {"size=10x4097", "catalogue:2: Big.png: size 10x4097 is larger than the game takes (4096 on a side)"},
        {"size=4096x4096", nullptr},
        {"size=10x10px", "catalogue:2: Big.png: a picture needs size=WxH"},
        {"size=99999999999x10", "catalogue:2: Big.png: a picture needs size=WxH"},
    };
    for (const auto& [size, says] : cases) {
        const auto problems = parseCatalogue(std::string("# pictures\nasset Big.png - dot ") + size + "\n").check();
        if (!says) {
            EXPECT_TRUE(problems.empty()) << size << ": " << (problems.empty() ? "" : problems.front());
            continue;
        }
        ASSERT_EQ(problems.size(), 1u) << size;
        EXPECT_EQ(problems.front(), says);
    }
}

// An instruction tells what to do, never what to answer: none of its words is a word, a number,
// a colour, a shape or a body part that a round asks for (activity 3 asks the child to read).
TEST(Catalogue, NoInstructionSaysAnAnswer) {
    auto lowerWords = [](const std::string& text) {
        std::set<std::string> out;
        std::string w;
        for (char c : text + " ") {
            if (std::isalpha(static_cast<unsigned char>(c))) {
                w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            } else if (!w.empty()) {
                out.insert(w);
                w.clear();
            }
        }
        return out;
    };
    std::set<std::string> answers;
    for (const char* set : {"object", "number", "colour", "shape", "body", "pair"})
        for (const SetEntry& e : catalogue().sets.at(set).entries)
            for (const auto& w : lowerWords(e.get("word") + " " + e.get("say"))) answers.insert(w);
    const auto& instructions = catalogue().sets.at("instruction").entries;
    ASSERT_EQ(instructions.size(), 14u);
    for (const SetEntry& e : instructions)
        for (const auto& w : lowerWords(e.get("say")))
            EXPECT_EQ(answers.count(w), 0u) << "activity " << e.index + 1 << " says \"" << e.get("say") << "\": \"" << w
                                            << "\" is an answer of a round";
}
