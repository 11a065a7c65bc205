// The driver's input from outside: script lines and the command line. The first byte picks which;
// the rest is the text (a script, or arguments one a line).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "drv/CommandLine.h"
#include "drv/Script.h"

// Parses the bytes as a command line or as a script and aborts when an accepted result breaks a
// limit, or when a command-line refusal spans several lines.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Without a first byte there is no choice to read, and size - 1 below would wrap round.
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::istringstream in(text);
    if (data[0] & 1) {
        std::vector<std::string> args;
        for (std::string a; std::getline(in, a);) args.push_back(a);
        const drv::ParsedCommandLine p = drv::parseCommandLine(args);
        if (!p.ok() && p.error.find('\n') != std::string::npos) std::abort();  // one line, always
        // The range test is negated as a whole so that a NaN, which fails both comparisons, aborts
        // too.
        if (p.ok() && p.invocation.mode == drv::Mode::Autoplay &&
            !(p.invocation.autoplaySeconds >= drv::kMinAutoplaySeconds &&
              p.invocation.autoplaySeconds <= drv::kMaxAutoplaySeconds))
            std::abort();
        return 0;
    }
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        const drv::ParseResult r = drv::parseLine(line, ++n);
        // Refused lines and lines without a command still count, as n has already gone up.
        if (!r.ok() || !r.command) continue;
        for (double v : r.command->numbers)
            if (!std::isfinite(v)) std::abort();
        const auto& c = *r.command;
        // The last number is the duration, compared in frames: one over the limit passes if it
        // gives the same frame count.
        if ((c.kind == drv::CommandKind::Wait || c.kind == drv::CommandKind::Drag) &&
            drv::framesFor(c.numbers.back()) > drv::framesFor(drv::kMaxSeconds))
            std::abort();
        if (c.numbers.size() >= 2) {
            const eng::Vec2 at = drv::clampTouch({static_cast<float>(c.numbers[0]), static_cast<float>(c.numbers[1])});
            if (at.x < drv::kMinTouchX || at.x > drv::kMaxTouchX || at.y < drv::kMinTouchY || at.y > drv::kMaxTouchY)
                std::abort();
        }
    }
    return 0;
}
