#pragma once
// The contracts of the engine's and the frame's entry points. In the Debug and sanitizer builds
// (ZUVA_ASSERTIONS) a broken rule stops the program at once with a line that names it, where
// otherwise the fault would show later and elsewhere (a null engine, a key past the keyboard, a
// child list changed under the loop that walks it). Release builds compile ZUVA_ASSERT out and
// never evaluate it.
//
// Where going on would be undefined behaviour (a child list changed while it is walked), the
// entry point keeps a guard in every build: ZUVA_GUARD stops the program as ZUVA_ASSERT does in
// the Debug and sanitizer builds, and in a release build says what was refused in one log line
// and gives false, and the entry point refuses the call.

namespace eng {

[[noreturn]] void contractBroken(const char* rule, const char* file, int line);
// The release build's side of ZUVA_GUARD: the log line (the engine's log, or the standard error
// with no engine).
void contractRefused(const char* rule);

}  // namespace eng

#if defined(ZUVA_ASSERTIONS)
#define ZUVA_ASSERT(condition, rule) ((condition) ? void(0) : ::eng::contractBroken(rule, __FILE__, __LINE__))
#define ZUVA_GUARD(condition, rule) ((condition) ? true : (::eng::contractBroken(rule, __FILE__, __LINE__), false))
#else
#define ZUVA_ASSERT(condition, rule) ((void)0)
#define ZUVA_GUARD(condition, rule) ((condition) ? true : (::eng::contractRefused(rule), false))
#endif
