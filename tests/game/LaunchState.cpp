// The game's shared state, as the process started, back in place before every case: the globals
// the scenes talk through and the word lists. The game never resets them itself (a run starts
// once and lives on), so the whole binary in one process, as a newcomer runs it from a shell or a
// debugger, gives each case the launch values, just as a process of its own would.
//
// The values are taken when the test program starts, after static initialisation, so they are
// the game's own initial values and not a copy of them here.

#include <gtest/gtest.h>

#include <optional>

#include "SharedState.h"

namespace {

class LaunchState : public ::testing::EmptyTestEventListener {
    void OnTestProgramStart(const ::testing::UnitTest&) override { launch_.emplace(); }
    void OnTestStart(const ::testing::TestInfo&) override { launch_->restore(); }

    std::optional<SharedState> launch_;
};

// Before main runs the tests; the listeners take ownership.
[[maybe_unused]] const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new LaunchState);
    return true;
}();

}  // namespace
