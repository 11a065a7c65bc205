/*
 * Turns a named particle preset into an XML property list on disk by laying the preset's few
 * values over a complete list of defaults. The defaults double as the register of legal keys and
 * fix the order in which they are written. The writer copies them afresh on each call, so one
 * preset's overrides never reach the next, while the preset table is built once and only read. The
 * text is put together in memory before the output is opened, so an unknown preset or key throws
 * without touching a file that is already there.
 */
#include "particles.hpp"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace zuva::bake {

namespace {

using Values = std::vector<std::pair<std::string, double>>;

// What every emitter starts from; a preset overrides what makes it look like its name.
Values defaults() {
    // A vector rather than a map, so the keys come out in the order given here. A new emitter key
    // has to be added to this list before a preset may set it. The start alpha is 1 and the finish
    // alpha 0, so particles fade out unless a preset says otherwise.
    return {{"maxParticles", 50}, {"duration", -1}, {"particleLifespan", 1}, {"particleLifespanVariance", 0.3},
            {"angle", 90}, {"angleVariance", 20}, {"speed", 50}, {"speedVariance", 10}, {"gravityx", 0},
            {"gravityy", 0}, {"radialAcceleration", 0}, {"radialAccelVariance", 0}, {"tangentialAcceleration", 0},
            {"tangentialAccelVariance", 0}, {"startParticleSize", 32}, {"startParticleSizeVariance", 8},
            {"finishParticleSize", 16}, {"finishParticleSizeVariance", 4}, {"startColorRed", 1},
            {"startColorGreen", 1}, {"startColorBlue", 1}, {"startColorAlpha", 1}, {"startColorVarianceRed", 0},
            {"startColorVarianceGreen", 0}, {"startColorVarianceBlue", 0}, {"startColorVarianceAlpha", 0},
            {"finishColorRed", 1}, {"finishColorGreen", 1}, {"finishColorBlue", 1}, {"finishColorAlpha", 0},
            {"finishColorVarianceRed", 0}, {"finishColorVarianceGreen", 0}, {"finishColorVarianceBlue", 0},
            {"finishColorVarianceAlpha", 0}, {"rotationStart", 0}, {"rotationStartVariance", 0}, {"rotationEnd", 0},
            {"rotationEndVariance", 0}, {"sourcePositionx", 0}, {"sourcePositiony", 0}, {"sourcePositionVariancex", 0},
            {"sourcePositionVariancey", 0}, {"emitterType", 0}, {"maxRadius", 0}, {"maxRadiusVariance", 0},
            {"minRadius", 0}, {"minRadiusVariance", 0}, {"rotatePerSecond", 0}, {"rotatePerSecondVariance", 0},
            {"blendFuncSource", 770}, {"blendFuncDestination", 771}};
}

// The table is a function-local static: it is built on the first call and later calls return the
// same object, which keeps iterators from separate calls comparable. An entry lists only what
// differs from the defaults. For example, only "burst" sets a duration, so the other presets keep
// the default of -1.
const std::map<std::string, Values>& presets() {
    static const std::map<std::string, Values> table = {
        // A warm glow that breathes behind a picture.
        {"glow", {{"maxParticles", 24}, {"particleLifespan", 1.2}, {"particleLifespanVariance", 0.4}, {"speed", 12},
                  {"angleVariance", 180}, {"sourcePositionVariancex", 40}, {"sourcePositionVariancey", 40},
                  {"startParticleSize", 110}, {"startParticleSizeVariance", 30}, {"finishParticleSize", 150},
                  {"startColorRed", 1}, {"startColorGreen", 0.9}, {"startColorBlue", 0.45}, {"startColorAlpha", 0.55},
                  {"startColorVarianceGreen", 0.1}, {"finishColorRed", 1}, {"finishColorGreen", 0.75},
                  {"finishColorBlue", 0.3}, {"blendFuncDestination", 1}}},
        // Soap bubbles drifting up over the whole screen.
        {"bubbles", {{"maxParticles", 30}, {"particleLifespan", 7}, {"particleLifespanVariance", 2}, {"speed", 30},
                     {"speedVariance", 15}, {"angleVariance", 25}, {"sourcePositionVariancex", 520},
                     {"sourcePositionVariancey", 400}, {"startParticleSize", 36}, {"startParticleSizeVariance", 18},
                     {"finishParticleSize", 44}, {"startColorAlpha", 0.7}, {"startColorVarianceRed", 0.15},
                     {"startColorVarianceGreen", 0.15}, {"finishColorAlpha", 0}}},
        // A few butterflies fluttering up from below the screen.
        {"butterflies", {{"maxParticles", 8}, {"particleLifespan", 11}, {"particleLifespanVariance", 2},
                         {"speed", 60}, {"speedVariance", 20}, {"angleVariance", 35}, {"gravityx", 6},
                         {"tangentialAccelVariance", 25}, {"sourcePositionVariancex", 560},
                         {"startParticleSize", 44}, {"startParticleSizeVariance", 12}, {"finishParticleSize", 40},
                         {"rotationStartVariance", 25}, {"rotationEndVariance", 25}, {"finishColorAlpha", 0.6}}},
        // Sparkles blinking here and there on the loading and level screens.
        {"sparkles", {{"maxParticles", 40}, {"particleLifespan", 1.6}, {"particleLifespanVariance", 0.6},
                      {"speed", 8}, {"angleVariance", 180}, {"sourcePositionVariancex", 520},
                      {"sourcePositionVariancey", 390}, {"startParticleSize", 26}, {"startParticleSizeVariance", 14},
                      {"finishParticleSize", 4}, {"startColorGreen", 0.95}, {"startColorBlue", 0.6},
                      {"startColorVarianceBlue", 0.4}, {"rotationEnd", 180}, {"rotationEndVariance", 90},
                      {"blendFuncDestination", 1}}},
        // One burst of bright stars and confetti for a right answer: short, then it ends.
        {"burst", {{"maxParticles", 90}, {"duration", 0.25}, {"particleLifespan", 1.1}, {"particleLifespanVariance", 0.3},
                   {"speed", 330}, {"speedVariance", 120}, {"angleVariance", 180}, {"gravityy", -420},
                   {"sourcePositionVariancex", 10}, {"sourcePositionVariancey", 10}, {"startParticleSize", 34},
                   {"startParticleSizeVariance", 14}, {"finishParticleSize", 14}, {"startColorRed", 0.75},
                   {"startColorGreen", 0.75}, {"startColorBlue", 0.75}, {"startColorVarianceRed", 0.25},
                   {"startColorVarianceGreen", 0.25}, {"startColorVarianceBlue", 0.25}, {"finishColorRed", 1},
                   {"finishColorGreen", 0.9}, {"finishColorBlue", 0.3}, {"finishColorVarianceRed", 0.2},
                   {"finishColorVarianceGreen", 0.2}, {"finishColorVarianceBlue", 0.3}, {"rotationEnd", 360},
                   {"rotationEndVariance", 180}}},
        // Leaves falling from the tree top and tumbling as they go.
        {"leaves", {{"maxParticles", 10}, {"particleLifespan", 6}, {"particleLifespanVariance", 1.5}, {"angle", 270},
                    {"angleVariance", 25}, {"speed", 25}, {"speedVariance", 10}, {"gravityx", 8}, {"gravityy", -22},
                    {"tangentialAccelVariance", 20}, {"sourcePositionVariancex", 110}, {"sourcePositionVariancey", 25},
                    {"startParticleSize", 26}, {"startParticleSizeVariance", 8}, {"finishParticleSize", 24},
                    {"startColorRed", 0.45}, {"startColorGreen", 0.75}, {"startColorBlue", 0.2},
                    {"startColorVarianceRed", 0.35}, {"startColorVarianceGreen", 0.15}, {"finishColorRed", 0.9},
                    {"finishColorGreen", 0.6}, {"finishColorBlue", 0.15}, {"finishColorAlpha", 0.2},
                    {"rotationStartVariance", 180}, {"rotationEnd", 360}, {"rotationEndVariance", 240}}},
        // Gentle twinkles around the middle of the screen.
        {"twinkles", {{"maxParticles", 24}, {"particleLifespan", 1.3}, {"particleLifespanVariance", 0.5},
                      {"speed", 6}, {"angleVariance", 180}, {"sourcePositionVariancex", 380},
                      {"sourcePositionVariancey", 260}, {"startParticleSize", 22}, {"startParticleSizeVariance", 12},
                      {"finishParticleSize", 2}, {"startColorBlue", 0.8}, {"startColorVarianceGreen", 0.1},
                      {"rotatePerSecond", 0}, {"rotationEnd", 120}, {"rotationEndVariance", 60},
                      {"blendFuncDestination", 1}}},
    };
    return table;
}

} // namespace

// The texture name goes into the list as given; the image itself is neither opened nor checked. An
// existing file at the path is replaced, and a missing directory is not created but ends in the
// "cannot write" error.
void writeParticles(const std::string& preset, const std::string& texture, const std::string& path) {
    auto it = presets().find(preset);
    if (it == presets().end()) throw std::runtime_error("unknown particle preset " + preset);
    Values values = defaults();
    // Overrides replace values in place and never append, so the output has the same keys in the
    // same order for each preset. With "glow", speed goes from 50 to 12 and angleVariance from 20
    // to 180, while angle stays at 90.
    for (const auto& [key, value] : it->second) {
        bool found = false;
        // A plain scan is enough for a few dozen keys. The comma joins both assignments under the
        // if, so found is set only together with a replaced value.
        for (auto& kv : values)
            if (kv.first == key) kv.second = value, found = true;
        // Without this check a misspelt key in a preset would be dropped silently and the default
        // would stay in force.
        if (!found) throw std::runtime_error("particle preset " + preset + " sets unknown key " + key);
    }
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : values) {
        out << "    <key>" << key << "</key>\n";
        // Four keys are written as integers: the two named here and the two that start with
        // "blendFunc". Calling rfind with position 0 is a prefix test, because it can match only
        // at the start of the key.
        const bool integral = key == "maxParticles" || key == "emitterType" || key.rfind("blendFunc", 0) == 0;
        // The cast cuts off a fraction, so the integer keys must hold whole numbers in the tables
        // above. The reals use the stream's default format of six significant digits, which writes
        // 0.45 as 0.45 and -1 as -1.
        if (integral)
            out << "    <integer>" << static_cast<long>(value) << "</integer>\n";
        else
            out << "    <real>" << value << "</real>\n";
    }
    out << "    <key>textureFileName</key>\n    <string>" << texture << "</string>\n</dict>\n</plist>\n";
    std::ofstream file(path);
    file << out.str();
    // One check covers a failed open too: the stream is then already in a failed state and the
    // write above does nothing.
    if (!file) throw std::runtime_error("cannot write " + path);
}

} // namespace zuva::bake
