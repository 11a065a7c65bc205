/*
 * Reports a broken rule on standard error, flushed before abort ends the process.
 */
#include "eng/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace eng {

void contractBroken(const char* rule, const char* file, int line) {
    std::fprintf(stderr, "zuva: contract broken: %s (%s:%d)\n", rule, file, line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace eng
