/*
 * Reads a particle effect from a property list in XML and turns it into a configuration, with its
 * picture if one is embedded. The keys are first gathered into one map of numbers and one of
 * strings, so their order in the file does not matter. Limits are then checked, the fields filled
 * with defaults for what is missing, and the picture decoded from base64 and unpacked. Any failure
 * returns no result and a short reason, so a caller never sees a half-filled configuration.
 */
#include "plat/ParticleReader.h"

#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <pugixml.hpp>

namespace plat {

namespace {

// GL blend factors as the designer writes them.
constexpr int kGlZero = 0, kGlOne = 1, kGlSrcAlpha = 0x302, kGlOneMinusSrcAlpha = 0x303;

// A destination of one decides alone, whatever the source: 0x302 with 1 and 1 with 1 are both
// additive. Pairs not named here fall back to ordinary alpha blending.
eng::BlendMode blendFrom(int src, int dst) {
    if (dst == kGlOne) return eng::BlendMode::Additive;
    if (src == kGlOne && dst == kGlOneMinusSrcAlpha) return eng::BlendMode::Premultiplied;
    if (src == kGlOne && dst == kGlZero) return eng::BlendMode::Opaque;
    (void)kGlSrcAlpha;
    return eng::BlendMode::Alpha;
}

// The whole text must be a number once the blanks around it are gone: " +1.5 " gives 1.5, while
// "1.5px" is refused because strtod stops at the p. Infinity, NaN and values too large for a
// double are refused as well.
std::optional<double> parseNumber(std::string s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::nullopt;
    const auto last = s.find_last_not_of(" \t\r\n");
    s = s.substr(first, last - first + 1);
    if (!s.empty() && s[0] == '+') s.erase(0, 1);
    // strtod, not from_chars: the browser's C++ library has no floating-point from_chars. Hex
    // floats, which strtod also takes, never appear in a particle file.
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

}  // namespace

// Each character adds six bits, and a byte leaves as soon as eight are waiting. "TWFu" is 24 bits
// and gives three bytes; "TWE=" is 18 bits, gives two bytes and drops the last two bits. Blanks
// are skipped, padding may be absent, and empty text gives an empty result.
std::optional<std::vector<uint8_t>> decodeBase64(const std::string& text) {
    std::vector<uint8_t> out;
    out.reserve(text.size() * 3 / 4);
    uint32_t acc = 0;
    int bits = 0;
    bool padded = false;
    for (const char ch : text) {
        int v;
        if (ch >= 'A' && ch <= 'Z') v = ch - 'A';
        else if (ch >= 'a' && ch <= 'z') v = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9') v = ch - '0' + 52;
        else if (ch == '+') v = 62;
        else if (ch == '/') v = 63;
        else if (ch == '=') { padded = true; continue; }
        else if (ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t') continue;
        else return std::nullopt;
        if (padded) return std::nullopt;  // data after the padding
        // Old bits run off the top of the unsigned accumulator without harm: at most twelve are
        // waiting at a time, and the mask below keeps eight.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
        }
    }
    if (bits >= 6) return std::nullopt;  // a lone character at the end
    return out;
}

// Tells packed data by its first two bytes and returns anything else unchanged. A zlib header has
// 8 in its low four bits and is a multiple of 31 as a 16-bit number: 0x789C is 30876, or 31 times
// 996. A PNG starts with 0x89, whose low bits are 9, so it passes through.
std::optional<std::vector<uint8_t>> inflateIfPacked(const std::vector<uint8_t>& data) {
    const bool gzip = data.size() >= 2 && data[0] == 0x1f && data[1] == 0x8b;
    const bool zlib = data.size() >= 2 && (data[0] & 0x0f) == 8 && ((data[0] << 8) | data[1]) % 31 == 0;
    if (!gzip && !zlib) return data;
    z_stream zs{};
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return std::nullopt;  // 32: either header
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    std::vector<uint8_t> out;
    uint8_t buf[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = buf;
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.insert(out.end(), buf, buf + (sizeof buf - zs.avail_out));
        // With the buffer full, zlib may still hold output, so the loop goes round again even
        // without input. Only room left over proves that the data stopped short.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            rc = Z_BUF_ERROR;  // ran out of input before the end of the stream: truncated
            break;
        }
        // Checked after each buffer, so a small input that unpacks enormously is stopped at most
        // one 16 KiB buffer past 64 MiB.
        if (out.size() > (64u << 20)) {
            rc = Z_MEM_ERROR;  // no particle picture is this big
            break;
        }
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

ParticleReadResult readParticleFile(const std::string& xml) {
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size())) return {std::nullopt, "not XML"};
    pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) return {std::nullopt, "no <plist><dict>"};

    std::map<std::string, double> numbers;
    std::map<std::string, std::string> strings;
    // Keys and values are siblings in pairs, so the node right after a key is its value. A
    // repeated key keeps its last value, and kinds not handled below, such as arrays, are skipped.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        const pugi::xml_node value = key.next_sibling();
        if (!value) return {std::nullopt, std::string("no value for ") + key.child_value()};
        const std::string name = key.child_value();
        const std::string kind = value.name();
        const std::string text = value.child_value();
        if (kind == "real" || kind == "integer") {
            const auto v = parseNumber(text);
            if (!v) return {std::nullopt, "bad number for " + name + ": '" + text + "'"};
            numbers[name] = *v;
        } else if (kind == "string") {
            strings[name] = text;
        } else if (kind == "true" || kind == "false") {
            // Booleans join the numbers as 1 and 0, so later lookups need not know how the file
            // wrote them.
            numbers[name] = kind == "true" ? 1 : 0;
        }
    }
    // The one key a file must have; the others fall back to defaults.
    if (!numbers.count("maxParticles")) return {std::nullopt, "no maxParticles"};
    // Every number fits a float with room to spare: a wild one is refused here, never cast.
    for (const auto& [name, v] : numbers)
        if (std::fabs(v) > kParticleNumberLimit)
            return {std::nullopt, name + " is out of range (more than " + std::to_string(int(kParticleNumberLimit)) + ")"};

    auto num = [&](const char* k, double fallback = 0) {
        auto it = numbers.find(k);
        return it == numbers.end() ? fallback : it->second;
    };
    auto f = [&](const char* k, double fallback = 0) { return static_cast<float>(num(k, fallback)); };

    ParticleFile out;
    eng::ParticleConfig& c = out.config;
    const double maxParticles = num("maxParticles");
    // Checked before the cast, which drops a fraction: 150.7 within the limit becomes 150.
    if (maxParticles < 0 || maxParticles > kMaxParticles)
        return {std::nullopt, "maxParticles is more than " + std::to_string(kMaxParticles)};
    c.maxParticles = static_cast<int>(maxParticles);
    c.duration = num("duration", -1);
    // Only 1 selects radial; any other value, or none, means gravity.
    c.mode = num("emitterType") == 1 ? eng::ParticleConfig::Mode::Radial : eng::ParticleConfig::Mode::Gravity;
    c.lifespan = f("particleLifespan", 1);
    c.lifespanVariance = f("particleLifespanVariance");
    c.angle = f("angle");
    c.angleVariance = f("angleVariance");
    c.speed = f("speed");
    c.speedVariance = f("speedVariance");
    c.gravity = {f("gravityx"), f("gravityy")};
    c.radialAccel = f("radialAcceleration");
    // Two spellings are accepted: the short key wins, then the long one, then 0. The tangential
    // variance below works the same way.
    c.radialAccelVariance = f("radialAccelVariance", num("radialAccelerationVariance"));
    c.tangentialAccel = f("tangentialAcceleration");
    c.tangentialAccelVariance = f("tangentialAccelVariance", num("tangentialAccelerationVariance"));
    c.startSize = f("startParticleSize");
    c.startSizeVariance = f("startParticleSizeVariance");
    c.endSize = f("finishParticleSize");
    c.endSizeVariance = f("finishParticleSizeVariance");
    // Builds keys such as "startColorRed" and "startColorRedVariance". A missing channel is 1 and
    // a missing variance 0, so a file without colours gets full white that does not vary.
    auto colour = [&](const std::string& prefix, bool variance) {
        const std::string v = variance ? "Variance" : "";
        const double d = variance ? 0 : 1;
        return eng::ParticleConfig::ColorF{static_cast<float>(num((prefix + "Red" + v).c_str(), d)),
                                           static_cast<float>(num((prefix + "Green" + v).c_str(), d)),
                                           static_cast<float>(num((prefix + "Blue" + v).c_str(), d)),
                                           static_cast<float>(num((prefix + "Alpha" + v).c_str(), d))};
    };
    c.startColor = colour("startColor", false);
    c.startColorVariance = colour("startColor", true);
    c.endColor = colour("finishColor", false);
    c.endColorVariance = colour("finishColor", true);
    c.startSpin = f("rotationStart");
    c.startSpinVariance = f("rotationStartVariance");
    c.endSpin = f("rotationEnd");
    c.endSpinVariance = f("rotationEndVariance");
    c.sourcePosition = {f("sourcePositionx"), f("sourcePositiony")};
    c.sourcePositionVariance = {f("sourcePositionVariancex"), f("sourcePositionVariancey")};
    // The larger radius is the start and the smaller the end, whatever the key names suggest about
    // order.
    c.startRadius = f("maxRadius");
    c.startRadiusVariance = f("maxRadiusVariance");
    c.endRadius = f("minRadius");
    c.endRadiusVariance = f("minRadiusVariance");
    c.rotatePerSecond = f("rotatePerSecond");
    c.rotatePerSecondVariance = f("rotatePerSecondVariance");
    // A particle larger than the screen is a typo, and one that costs a frame seconds to draw.
    for (const char* k : {"startParticleSize", "finishParticleSize"})
        if (num(k) + std::fabs(num((std::string(k) + "Variance").c_str())) > kMaxParticleSize)
            return {std::nullopt, std::string(k) + " is more than " + std::to_string(int(kMaxParticleSize))};
    // Blend factors are GL enumerations: small whole numbers, nothing else.
    for (const char* k : {"blendFuncSource", "blendFuncDestination"})
        if (const double v = num(k, 0); v < 0 || v > 0xFFFF || v != std::floor(v))
            return {std::nullopt, std::string(k) + " is not a blend factor"};
    // The check above let through only whole numbers from 0 to 65535, so these casts lose nothing.
    // A missing factor passed there as 0 but takes its real default here, and the two defaults
    // together give alpha blending.
    c.blend = blendFrom(static_cast<int>(num("blendFuncSource", kGlSrcAlpha)),
                        static_cast<int>(num("blendFuncDestination", kGlOneMinusSrcAlpha)));

    if (auto it = strings.find("textureFileName"); it != strings.end()) out.textureFile = it->second;
    // An empty entry counts as no embedded picture. The file name is kept even when there is one,
    // so the caller can see both.
    if (auto it = strings.find("textureImageData"); it != strings.end() && !it->second.empty()) {
        const auto packed = decodeBase64(it->second);
        if (!packed) return {std::nullopt, "textureImageData is not base64"};
        auto picture = inflateIfPacked(*packed);
        // Text of nothing but blanks or padding decodes to no bytes, and is refused here rather
        // than passed on as an empty picture.
        if (!picture || picture->empty()) return {std::nullopt, "textureImageData does not inflate"};
        out.embeddedPicture = std::move(*picture);
    }
    // An empty reason goes with success.
    return {std::move(out), {}};
}

}  // namespace plat
