#pragma once
// The contracts of the engine's and the frame's entry points. In the Debug and sanitizer builds
// (ZUVA_ASSERTIONS) a broken rule stops the program at once with a line that names it, where
// otherwise the fault would show later and elsewhere (a null engine, a key past the keyboard, a
// child list changed under the loop that walks it). Release builds compile the checks out and
// never evaluate them.

namespace eng {

[[noreturn]] void contractBroken(const char* rule, const char* file, int line);

}  // namespace eng

#if defined(ZUVA_ASSERTIONS)
#define ZUVA_ASSERT(condition, rule) ((condition) ? void(0) : ::eng::contractBroken(rule, __FILE__, __LINE__))
#else
#define ZUVA_ASSERT(condition, rule) ((void)0)
#endif
