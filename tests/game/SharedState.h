#pragma once
// The state the game's scenes share (the globals they talk through and the word lists), taken
// when made and put back by restore(): the launch values before every case, or a case's own
// start for two runs in one case.

#include <string>
#include <vector>

#include "app/Globals.h"
#include "app/KeyFocus.h"
#include "app/WordLists.h"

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
