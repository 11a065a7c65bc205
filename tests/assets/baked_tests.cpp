// The baked folder: every catalogued file is there and is what the engine can load.
#include "pack.hpp"

#include "app/WordLists.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace zuva::bake;
using namespace zuva::bake::test;

namespace {

std::vector<unsigned char> bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Mp3Info {
    int rate = 0, channels = 0, frames = 0;
    double seconds = 0;
    bool consistent = true;
};

// Walks the MPEG audio frames; enough to know rate, channels and length without a decoder.
Mp3Info readMp3(const std::vector<unsigned char>& d) {
    static const int kBitrate[2][16] = {{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
                                        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}};
    static const int kRate[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    Mp3Info info;
    std::size_t at = 0;
    if (d.size() > 10 && d[0] == 'I' && d[1] == 'D' && d[2] == '3')
        at = 10 + ((d[6] & 127u) << 21 | (d[7] & 127u) << 14 | (d[8] & 127u) << 7 | (d[9] & 127u));
    while (at + 4 <= d.size() && d[at] == 0xFF && (d[at + 1] & 0xE0) == 0xE0) {
        const int version = (d[at + 1] >> 3) & 3, layer = (d[at + 1] >> 1) & 3;
        const int bitrateIndex = d[at + 2] >> 4, rateIndex = (d[at + 2] >> 2) & 3, pad = (d[at + 2] >> 1) & 1;
        const int mode = d[at + 3] >> 6;
        if (layer != 1 || version == 1 || rateIndex == 3 || bitrateIndex == 0 || bitrateIndex == 15) break;
        const bool mpeg1 = version == 3;
        const int rate = kRate[mpeg1 ? 0 : (version == 2 ? 1 : 2)][rateIndex];
        const int channels = mode == 3 ? 1 : 2;
        if (info.frames > 0 && (rate != info.rate || channels != info.channels)) info.consistent = false;
        info.rate = rate;
        info.channels = channels;
        const int bitrate = kBitrate[mpeg1 ? 0 : 1][bitrateIndex] * 1000;
        at += static_cast<std::size_t>((mpeg1 ? 144 : 72) * bitrate / rate + pad);
        ++info.frames;
        info.seconds += (mpeg1 ? 1152.0 : 576.0) / rate;
    }
    // Whatever follows the last frame can only be an ID3v1 tag.
    if (at < d.size() && !(d.size() - at == 128 && d[at] == 'T' && d[at + 1] == 'A' && d[at + 2] == 'G'))
        info.consistent = false;
    return info;
}

struct Png {
    bool ok = false, alpha = false;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    int alphaAt(int x, int y) const { return rgba[static_cast<std::size_t>((y * width + x) * 4 + 3)]; }
};

Png readPng(const std::string& file) {
    Png out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return out;
    out.alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    image.format = PNG_FORMAT_RGBA;
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    out.ok = png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
    return out;
}

} // namespace

TEST(BakedPack, HoldsEveryCataloguedFile) {
    REQUIRE_BAKED();
    for (const auto& a : catalogue().expand()) {
        ASSERT_TRUE(fs::exists(path(a.name))) << a.name;
        EXPECT_GT(fs::file_size(path(a.name)), 100u) << a.name;
    }
}

TEST(BakedPack, PicturesDecodeAtTheirSizeWithAlpha) {
    REQUIRE_BAKED();
    int count = 0;
    for (const auto& a : catalogue().expand()) {
        if (a.kind() != "png") continue;
        const Png png = readPng(path(a.name));
        ASSERT_TRUE(png.ok) << a.name;
        const auto size = parseSize(a.rule->get("size"));
        EXPECT_EQ(png.width, size->width) << a.name;
        EXPECT_EQ(png.height, size->height) << a.name;
        EXPECT_TRUE(png.alpha) << a.name;
        // Nothing is blank: at least a tenth of every picture is painted.
        std::size_t painted = 0;
        for (std::size_t i = 3; i < png.rgba.size(); i += 4) painted += png.rgba[i] > 0;
        EXPECT_GT(painted * 10, png.rgba.size() / 4 / 10) << a.name;
        ++count;
    }
    EXPECT_GT(count, 300);
}

// The silhouette activity tints an object black, so its picture must stand on nothing.
TEST(BakedPack, ObjectPicturesHaveTransparentSurroundings) {
    REQUIRE_BAKED();
    for (const char* family : {"V1_Object_%d.png", "V14_Object_%d.png"}) {
        for (const auto& a : catalogue().expand()) {
            if (a.rule->pattern != family) continue;
            const Png png = readPng(path(a.name));
            ASSERT_TRUE(png.ok) << a.name;
            EXPECT_EQ(png.alphaAt(0, 0), 0) << a.name;
            EXPECT_EQ(png.alphaAt(png.width - 1, png.height - 1), 0) << a.name;
            int middle = 0;
            for (int y = png.height / 3; y < png.height * 2 / 3; ++y)
                for (int x = png.width / 3; x < png.width * 2 / 3; ++x) middle += png.alphaAt(x, y) > 0;
            EXPECT_GT(middle, 0) << a.name;
        }
    }
}

// Activity 14 shows a body part and asks for its name, so no two of its pictures may look
// alike: every pair differs in a good part of its pixels. Two smiling faces told apart only by
// their eyes ("face" and "cheek" once) differ in 4 % of them; a face with its chin ringed and
// one with its cheek ringed, the closest pair now, in 9 %.
TEST(BakedPack, EveryBodyPartPictureLooksUnlikeEveryOther) {
    REQUIRE_BAKED();
    std::vector<std::pair<std::string, Png>> cards;
    for (const auto& a : catalogue().expand())
        if (a.rule->pattern == "V14_Object_%d.png") cards.emplace_back(a.name, readPng(path(a.name)));
    ASSERT_EQ(cards.size(), 31u);
    double closest = 1;
    std::string pair;
    for (std::size_t i = 0; i < cards.size(); ++i)
        for (std::size_t j = i + 1; j < cards.size(); ++j) {
            const Png& a = cards[i].second;
            const Png& b = cards[j].second;
            ASSERT_EQ(a.rgba.size(), b.rgba.size());
            std::size_t differ = 0;
            for (std::size_t p = 0; p < a.rgba.size(); p += 4) {
                int most = 0;
                for (std::size_t c = 0; c < 4; ++c) most = std::max(most, std::abs(a.rgba[p + c] - b.rgba[p + c]));
                differ += most > 64;
            }
            const double share = static_cast<double>(differ) / static_cast<double>(a.rgba.size() / 4);
            if (share < closest) closest = share, pair = cards[i].first + " and " + cards[j].first;
        }
    std::cout << "closest pair: " << pair << ", " << 100 * closest << " % of the pixels differ\n";
    EXPECT_GT(closest, 0.07) << pair;
}

TEST(BakedPack, SoundsAreMonoMp3sOfTheirFamilysLength) {
    REQUIRE_BAKED();
    for (const auto& a : catalogue().expand()) {
        if (a.kind() != "mp3") continue;
        const Mp3Info mp3 = readMp3(bytes(path(a.name)));
        const auto bounds = parseRange(a.rule->get("seconds"));
        EXPECT_TRUE(mp3.consistent) << a.name;
        EXPECT_EQ(mp3.channels, 1) << a.name;
        EXPECT_TRUE(mp3.rate == 22050 || mp3.rate == 44100) << a.name << " at " << mp3.rate;
        EXPECT_GE(mp3.seconds, bounds->first) << a.name;
        EXPECT_LE(mp3.seconds, bounds->second) << a.name;
    }
}

TEST(BakedPack, ParticleFilesAreCompleteAndNameATexture) {
    REQUIRE_BAKED();
    const char* keys[] = {"maxParticles", "duration", "particleLifespan", "angle", "speed", "gravityx", "gravityy",
                          "startParticleSize", "finishParticleSize", "startColorRed", "finishColorAlpha",
                          "emitterType", "blendFuncSource", "blendFuncDestination", "sourcePositionVariancex"};
    for (const auto& a : catalogue().expand()) {
        if (a.kind() != "plist") continue;
        const auto raw = bytes(path(a.name));
        const std::string text(raw.begin(), raw.end());
        EXPECT_NE(text.find("<plist version=\"1.0\">"), std::string::npos) << a.name;
        for (const char* key : keys)
            EXPECT_NE(text.find(std::string("<key>") + key + "</key>"), std::string::npos) << a.name << " " << key;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(text, m, std::regex("<key>textureFileName</key>\\s*<string>([^<]+)</string>")))
            << a.name;
        EXPECT_TRUE(readPng(path(m[1])).ok) << a.name << " uses " << m[1];
        ASSERT_TRUE(std::regex_search(text, m, std::regex("<key>duration</key>\\s*<real>([^<]+)</real>")));
        const double duration = std::stod(m[1]);
        // The right-answer burst is one short shot; the rest run for as long as their scene.
        if (a.name == "ToolCompleteParticle.plist")
            EXPECT_TRUE(duration > 0 && duration < 1) << duration;
        else
            EXPECT_EQ(duration, -1) << a.name;
    }
}

TEST(BakedPack, FontIsAndikaUnderTheNameTheGameAsks) {
    REQUIRE_BAKED();
    const auto font = bytes(path("CooperBlackStd.ttf"));
    ASSERT_GT(font.size(), 4u);
    EXPECT_EQ(std::vector<unsigned char>(font.begin(), font.begin() + 4), (std::vector<unsigned char>{0, 1, 0, 0}));
    const auto credits = bytes(path("CREDITS"));
    const std::string text(credits.begin(), credits.end());
    for (const char* needed : {"CooperBlackStd.ttf", "Andika", "Noto Color Emoji", "SIL Open Font License",
                               "festival", "cmu_us_slt_arctic_hts", "SoX", "LAME"})
        EXPECT_NE(text.find(needed), std::string::npos) << needed;
}

// The font is cut down to printable ASCII at bake time: every word the game writes from its lists
// must be made of those, or a label would show a missing glyph.
TEST(BakedPack, FontHoldsEveryLetterTheGameWrites) {
    REQUIRE_BAKED();
    EXPECT_LT(bytes(path("CooperBlackStd.ttf")).size(), 150u * 1024) << "the font is not cut down";
    for (const auto* list : {&V12Alphabets, &ObjnameV1, &ObjnameV2, &V2Alphabets, &Objname1, &ObjnameV4, &ObjnameV5,
                             &V5Alphabets, &ObjnameV8, &V8Alphabets})
        for (const std::string& word : *list)
            for (const char c : word) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "\"" << word << "\" has a letter the font lacks";
}

namespace {

// The home screen after its entrance: every picture at its place, the layer squeezed to 0.8 of
// its width about the screen's middle. Positions and anchors are the screen's own.
struct Placed {
    const char* file;
    float x, y;
    float anchorY = 0.5f;  // the buttons stand on their bottom edge
};

const Placed kHomeScreen[] = {
    {"MS_Tree.png", 74, 458},          {"MS_Stone.png", 508, 488},        {"MS_Lapasni.png", 914, 583},
    {"MS_Kids_1.png", 223, 629},       {"MS_Kids_2.png", 605, 659},       {"MS_Kids_3.png", 227, 368},
    {"MS_Kids_4.png", 786, 429},       {"MS_Kids_EB_1.png", 223, 629},    {"MS_Kids_EB_2.png", 605, 659},
    {"MS_Kids_EB_3.png", 227, 368},    {"MS_Kids_EB_4.png", 786, 429},    {"MS_OtherKIds_1.png", 155, 136},
    {"MS_OtherKIds_2.png", 797, 70},   {"MS_Play.png", 534, 106, 0},      {"MS_Share.png", 782, 156, 0},
    {"MS_Sound_On.png", 289, 166, 0},  {"MS_Sound_Off.png", 289, 166, 0}, {"MS_Ttitle_1.png", 479, 562},
    {"MS_Ttitle_2.png", 527, 500},
};

constexpr int kOpaque = 24;  // fainter edges of antialiasing do not count
constexpr float kAir = 6;

// A picture where the home screen shows it, in the layer's own coordinates (y up). The game
// draws every picture in its true proportions about its anchor: on a window whose stretch of
// the squeezed layer is not even, the longer side of a texel is drawn short (kx, ky).
struct OnScreen {
    Placed at;
    Png png;
    float kx = 1, ky = 1;
    float left() const { return at.x - static_cast<float>(png.width) * 0.5f * kx; }
    float bottom() const { return at.y - static_cast<float>(png.height) * at.anchorY * ky; }
    float top() const { return bottom() + static_cast<float>(png.height) * ky; }
    bool opaqueAt(float lx, float ly) const {
        const int col = static_cast<int>(std::floor((lx - left()) / kx));
        const int row = static_cast<int>(std::floor((top() - ly) / ky));
        return col >= 0 && row >= 0 && col < png.width && row < png.height && png.alphaAt(col, row) > kOpaque;
    }
    // The painted part's extent on the screen: x after the squeeze.
    struct Box {
        float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    };
    Box painted() const {
        Box b;
        for (int row = 0; row < png.height; ++row)
            for (int col = 0; col < png.width; ++col) {
                if (png.alphaAt(col, row) <= kOpaque) continue;
                const float lx = left() + static_cast<float>(col) * kx, ly = top() - static_cast<float>(row) * ky;
                b.left = std::min(b.left, 512 + (lx - 512) * 0.8f);
                b.right = std::max(b.right, 512 + (lx + kx - 512) * 0.8f);
                b.bottom = std::min(b.bottom, ly - ky);
                b.top = std::max(b.top, ly);
            }
        return b;
    }
    // Painted texels of this picture that lie on painted texels of `below`.
    int covers(const OnScreen& below) const {
        int n = 0;
        for (int row = 0; row < png.height; ++row)
            for (int col = 0; col < png.width; ++col)
                if (png.alphaAt(col, row) > kOpaque &&
                    below.opaqueAt(left() + (static_cast<float>(col) + 0.5f) * kx,
                                   top() - (static_cast<float>(row) + 0.5f) * ky))
                    ++n;
        return n;
    }
};

// The window shapes a child meets: 16:9, 16:10 and 4:3 (most tablets).
const std::pair<int, int> kWindows[] = {{1280, 720}, {1280, 800}, {1024, 768}};

std::vector<OnScreen> homeScreen(std::pair<int, int> window) {
    // Window pixels per layer unit across (the layer squeezed to 0.8) and up.
    const float across = static_cast<float>(window.first) / 1024.f * 0.8f, up = static_cast<float>(window.second) / 768.f;
    const float kx = std::min(1.f, up / across), ky = std::min(1.f, across / up);
    std::vector<OnScreen> out;
    for (const Placed& p : kHomeScreen) out.push_back({p, readPng(path(p.file)), kx, ky});
    return out;
}

} // namespace

// Nothing on the home screen is cut off by the screen's edge (the window stretches the design
// space over itself, so this holds at 16:9 and 4:3 alike).
TEST(BakedPack, TheHomeScreenShowsEveryPictureWhole) {
    REQUIRE_BAKED();
    for (const auto& window : kWindows)
    for (const OnScreen& p : homeScreen(window)) {
        ASSERT_TRUE(p.png.ok) << p.at.file;
        const auto b = p.painted();
        // A little air at the edges: a foot that touches the edge reads as cut off.
        EXPECT_GE(b.left, kAir) << p.at.file << " is cut off at the left";
        EXPECT_LE(b.right, 1024 - kAir) << p.at.file << " is cut off at the right";
        EXPECT_GE(b.bottom, kAir) << p.at.file << " is cut off at the bottom";
        EXPECT_LE(b.top, 768 - kAir) << p.at.file << " is cut off at the top";
    }
}

// The title and the buttons are drawn over the children; none of them may hide a child.
TEST(BakedPack, TheHomeScreensTitleAndButtonsHideNoChild) {
    REQUIRE_BAKED();
    for (const auto& window : kWindows) {
    const auto all = homeScreen(window);
    for (const OnScreen& front : all) {
        const std::string f = front.at.file;
        if (!f.starts_with("MS_Ttitle_") && !f.starts_with("MS_Play") && !f.starts_with("MS_Share") &&
            !f.starts_with("MS_Sound"))
            continue;
        for (const OnScreen& child : all) {
            const std::string c = child.at.file;
            if (!c.starts_with("MS_Kids_") && !c.starts_with("MS_OtherKIds_")) continue;
            EXPECT_EQ(front.covers(child), 0) << f << " covers " << c << " at " << window.first << "x" << window.second;
        }
    }
    }
}

namespace {

// The atlases' manifest: a page line, then a line per picture on that page.
struct Region {
    std::string name, page;
    int x = 0, y = 0, width = 0, height = 0;
    bool opaque = false;
};

std::vector<Region> readManifest(std::map<std::string, std::pair<int, int>>& pages) {
    std::ifstream in(path("atlases.txt"));
    std::vector<Region> regions;
    std::string line, page;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "page") {
            int w = 0, h = 0;
            words >> page >> w >> h;
            pages[page] = {w, h};
            continue;
        }
        Region r{first, page};
        int opaque = 0;
        words >> r.x >> r.y >> r.width >> r.height >> opaque;
        r.opaque = opaque == 1;
        regions.push_back(r);
    }
    return regions;
}

} // namespace

// Every picture marked for an atlas lies on its page once, with its own pixels and size, its
// edge repeated around it (so filtering at its edge never reads a neighbour) and clear of every
// other region.
TEST(BakedPack, EveryAtlasRegionHoldsItsPictureAloneWithItsEdgeAroundIt) {
    REQUIRE_BAKED();
    constexpr int kExtrude = 2;
    std::map<std::string, std::pair<int, int>> pages;
    const std::vector<Region> regions = readManifest(pages);
    std::map<std::string, std::string> expected;  // picture -> its page
    for (const auto& a : catalogue().expand())
        if (!a.rule->get("atlas").empty()) expected[a.name] = "atlas_" + a.rule->get("atlas") + ".png";
    ASSERT_GT(expected.size(), 100u);
    std::map<std::string, Png> decoded;
    for (const auto& [page, size] : pages) {
        decoded[page] = readPng(path(page));
        ASSERT_TRUE(decoded[page].ok) << page;
        EXPECT_EQ(decoded[page].width, size.first) << page;
        EXPECT_EQ(decoded[page].height, size.second) << page;
    }
    std::map<std::string, int> seen;
    for (const Region& r : regions) {
        ++seen[r.name];
        EXPECT_EQ(r.page, expected[r.name]) << r.name;
        const Png own = readPng(path(r.name));
        ASSERT_TRUE(own.ok) << r.name;
        ASSERT_EQ(r.width, own.width) << r.name;
        ASSERT_EQ(r.height, own.height) << r.name;
        const Png& page = decoded[r.page];
        ASSERT_TRUE(r.x >= kExtrude && r.y >= kExtrude && r.x + r.width + kExtrude <= page.width &&
                    r.y + r.height + kExtrude <= page.height)
            << r.name << " is not on its page with its edge";
        int wrong = 0;
        bool opaque = true;
        for (int y = -kExtrude; y < r.height + kExtrude; ++y)
            for (int x = -kExtrude; x < r.width + kExtrude; ++x) {
                const int sx = std::clamp(x, 0, r.width - 1), sy = std::clamp(y, 0, r.height - 1);
                const auto* want = &own.rgba[static_cast<size_t>((sy * own.width + sx) * 4)];
                const auto* got = &page.rgba[static_cast<size_t>(((r.y + y) * page.width + r.x + x) * 4)];
                wrong += !std::equal(want, want + 4, got);
                opaque = opaque && want[3] == 255;
            }
        EXPECT_EQ(wrong, 0) << r.name << ": pixels differ from its own file or its edge";
        EXPECT_EQ(r.opaque, opaque) << r.name;
        for (const Region& o : regions) {
            if (&o == &r || o.page != r.page) continue;
            const bool apart = r.x + r.width + 2 * kExtrude <= o.x || o.x + o.width + 2 * kExtrude <= r.x ||
                               r.y + r.height + 2 * kExtrude <= o.y || o.y + o.height + 2 * kExtrude <= r.y;
            EXPECT_TRUE(apart) << r.name << " overlaps " << o.name;
        }
    }
    for (const auto& [name, page] : expected) EXPECT_EQ(seen[name], 1) << name << " on " << page;
    EXPECT_EQ(seen.size(), expected.size()) << "the manifest holds pictures not marked for an atlas";
}

// A second bake of the same checkout gives the same bytes: the voice checks judge the pack a
// player gets, not one roll of the processing's dither. The synthesiser's takes are shared (they
// are the slow part and come out the same on their own); everything after them is made again.
TEST(BakedPack, BakingAgainGivesTheSameBytes) {
    REQUIRE_BAKED();
    const fs::path dir = fs::temp_directory_path() / ("zuva_rebake_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "cache");
    fs::copy(std::string(ZUVA_ASSET_CACHE) + "/speech", dir / "cache" / "speech", fs::copy_options::recursive);
    const std::string command = std::string(ZUVA_BAKE) + " --catalogue '" + ZUVA_CATALOGUE + "' --out '" +
                                (dir / "out").string() + "' --cache '" + (dir / "cache").string() + "' >'" +
                                (dir / "log").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << dir / "log";
    int files = 0;
    for (const auto& a : catalogue().expand()) {
        EXPECT_TRUE(bytes(path(a.name)) == bytes((dir / "out" / a.name).string())) << a.name << " differs";
        ++files;
    }
    EXPECT_GT(files, 300);
    // And what is made from the catalogued files: the atlases and their manifest.
    for (const auto& entry : fs::directory_iterator(dir / "out")) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(bytes(path(name)) == bytes(entry.path().string())) << name << " differs";
    }
    if (!HasFailure()) fs::remove_all(dir);
}

// Whatever the baker refuses, it says which line of the catalogue asks for it.
TEST(Baker, EveryErrorNamesItsCatalogueLine) {
    const fs::path dir = fs::temp_directory_path() / ("zuva_bake_errors_" + std::to_string(::getpid()));
    const std::pair<const char*, const char*> cases[] = {
        {"asset Big.png - dot size=5000x5000", ":3: Big.png: size 5000x5000 is larger than the game takes"},
        {"asset Odd.png - no-such-recipe size=10x10", ":3: Odd.png: unknown picture recipe no-such-recipe"},
        {"asset Tune.mp3 - music seconds=1..2 loudness=-16 bpm=fast",
         ":3: Tune.mp3: bpm is not a whole number above 0: 'fast'"},
    };
    for (const auto& [line, says] : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "catalogue") << "# a catalogue of one file\n\n" << line << "\n";
        const std::string command = std::string(ZUVA_BAKE) + " --catalogue '" + (dir / "catalogue").string() +
                                    "' --out '" + (dir / "out").string() + "' --cache '" + (dir / "cache").string() +
                                    "' > '" + (dir / "log").string() + "' 2>&1";
        EXPECT_NE(std::system(command.c_str()), 0) << line;
        std::ifstream in(dir / "log");
        std::stringstream text;
        text << in.rdbuf();
        const std::string log = text.str();
        EXPECT_NE(log.find((dir / "catalogue").string() + says), std::string::npos) << line << "\n" << log;
    }
    fs::remove_all(dir);
}
