#include "drv/CommandLine.h"

#include <cmath>
#include <cstdlib>

namespace drv {

namespace {

bool parseSize(const std::string& s, int& w, int& h) {
    const size_t x = s.find('x');
    if (x == std::string::npos || x == 0 || x + 1 >= s.size()) return false;
    char* end = nullptr;
    const long a = std::strtol(s.c_str(), &end, 10);
    if (end != s.c_str() + x) return false;
    const long b = std::strtol(s.c_str() + x + 1, &end, 10);
    if (*end != '\0') return false;
    if (a < 16 || b < 16 || a > 16384 || b > 16384) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

bool isNumber(const std::string& s) {
    if (s.empty()) return false;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    return *end == '\0' && std::isfinite(v);
}

}  // namespace

const char* usage() {
    return "usage: zuva [--fullscreen | --windowed WxH] [--assets DIR]\n"
           "       zuva --headless [--script FILE|-] [--trace FILE|-] [--seed N] [--size WxH] [--assets DIR]\n"
           "       zuva --autoplay [SECONDS] [--screenshots DIR] [--trace FILE|-] [--seed N] [--size WxH] [--assets DIR]\n";
}

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine out;
    Invocation& inv = out.invocation;
    bool headless = false, autoplay = false, windowed = false, sized = false;
    auto fail = [&](std::string message) {
        out.error = std::move(message);
        return out;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            inv.mode = Mode::Help;
            return out;
        } else if (a == "--headless") {
            headless = true;
        } else if (a == "--autoplay") {
            autoplay = true;
            if (i + 1 < args.size() && isNumber(args[i + 1])) {
                inv.autoplaySeconds = std::strtod(args[++i].c_str(), nullptr);
                if (inv.autoplaySeconds <= 0) return fail("--autoplay: SECONDS must be above 0");
            }
        } else if (a == "--fullscreen") {
            inv.fullscreen = true;
        } else if (a == "--windowed" || a == "--size") {
            if (!value(v)) return fail(a + " needs a size WxH");
            if (!parseSize(v, inv.width, inv.height)) return fail(a + ": '" + v + "' is not a size WxH");
            (a == "--windowed" ? windowed : sized) = true;
        } else if (a == "--assets") {
            if (!value(inv.assets)) return fail("--assets needs a folder");
        } else if (a == "--script") {
            if (!value(inv.script)) return fail("--script needs a file (or - for standard input)");
        } else if (a == "--trace") {
            if (!value(inv.trace)) return fail("--trace needs a file (or - for standard output)");
        } else if (a == "--screenshots") {
            if (!value(inv.screenshots)) return fail("--screenshots needs a folder");
        } else if (a == "--seed") {
            if (!value(v)) return fail("--seed needs a number");
            char* end = nullptr;
            const unsigned long long n = std::strtoull(v.c_str(), &end, 10);
            if (v.empty() || v[0] == '-' || *end != '\0') return fail("--seed: '" + v + "' is not a whole number");
            inv.seed = n;
        } else {
            return fail("unknown option '" + a + "'");
        }
    }
    if (headless && autoplay) return fail("--headless and --autoplay do not go together");
    const bool driven = headless || autoplay;
    if (driven && (inv.fullscreen || windowed))
        return fail(std::string(headless ? "--headless" : "--autoplay") + " has no window: use --size WxH");
    if (!driven && (!inv.script.empty() || !inv.trace.empty() || inv.seed || sized))
        return fail("--script, --trace, --seed and --size need --headless or --autoplay");
    if (!autoplay && !inv.screenshots.empty()) return fail("--screenshots needs --autoplay");
    if (autoplay && !inv.script.empty()) return fail("--autoplay plays by itself: no --script");
    if (inv.fullscreen && windowed) return fail("--fullscreen and --windowed do not go together");
    inv.mode = headless ? Mode::Headless : autoplay ? Mode::Autoplay : Mode::Window;
    // Headless pictures show what a player sees on the default window.
    if (inv.width == 0) {
        inv.width = 1280;
        inv.height = 720;
    }
    return out;
}

}  // namespace drv
