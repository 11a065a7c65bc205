/*
 * Reports broken contracts: one function logs the refusal and returns, the other prints and
 * aborts.
 */
#include "eng/Assert.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "eng/Engine.h"

namespace eng {

void contractRefused(const char* rule) {
    const std::string line = std::string("contract broken, call refused: ") + rule;
    // With no engine, Engine::current() would abort, so the line goes to stderr instead.
    if (Engine::hasCurrent())
        Engine::current().log(line);
    else
        std::fprintf(stderr, "zuva: %s\n", line.c_str());
}

void contractBroken(const char* rule, const char* file, int line) {
    std::fprintf(stderr, "zuva: contract broken: %s (%s:%d)\n", rule, file, line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace eng
