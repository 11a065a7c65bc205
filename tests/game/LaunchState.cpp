// The game's shared state, as the process started, back in place before every case: the globals
// the scenes talk through and the word lists. The game never resets them itself (a run starts
// once and lives on), so the whole binary in one process, as a newcomer runs it from a shell or a
// debugger, gives each case the launch values, just as a process of its own would.
//
// The values are taken when the test program starts, after static initialisation, so they are
// the game's own initial values and not a copy of them here.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "app/KeyFocus.h"
#include "app/WordLists.h"

namespace {

struct SharedState {
    int whichLevel = WhichLevel;
    bool isLoadingSceenOpn = IsLoadingSceenOpn;
    int countPlayAreaForFullAdd = CountPlayAreaForFullAdd;
    bool isComputerCome = IsComputerCome;
    bool isBgSound = isBG_Sound;
    float winSizeX = Win_SizeX;
    float winSizeY = Win_SizeY;
    bool kroIsIphone5 = KRO_isIphone5;
    int kroI5Width = KRO_I5_Width;
    bool spokenInstructions = SpokenInstructions;
    bool isInstructionSaid = IsInstructionSaid;
    SwitchAccess switches = switchAccess;
    bool keys = keysInUse;
    std::vector<std::vector<std::string>> lists;

    static std::vector<std::vector<std::string>*> wordLists() {
        return {&ObjnameV1, &Objname1,    &ObjnameV2,   &ObjnameV4,   &ObjnameV5,
                &ObjnameV8, &V2Alphabets, &V5Alphabets, &V8Alphabets, &V12Alphabets};
    }

    SharedState() {
        for (auto* list : wordLists()) lists.push_back(*list);
    }

    void restore() const {
        WhichLevel = whichLevel;
        IsLoadingSceenOpn = isLoadingSceenOpn;
        CountPlayAreaForFullAdd = countPlayAreaForFullAdd;
        IsComputerCome = isComputerCome;
        isBG_Sound = isBgSound;
        Win_SizeX = winSizeX;
        Win_SizeY = winSizeY;
        KRO_isIphone5 = kroIsIphone5;
        KRO_I5_Width = kroI5Width;
        SpokenInstructions = spokenInstructions;
        IsInstructionSaid = isInstructionSaid;
        switchAccess = switches;
        keysInUse = keys;
        const auto now = wordLists();
        for (size_t i = 0; i < now.size(); ++i) *now[i] = lists[i];
    }
};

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
