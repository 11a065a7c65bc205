#pragma once
// The autoplay: plays every activity the build has, in turn, through real touches aimed at the
// nodes of the scene graph: the play button, the level buttons, right and wrong answers, the
// way back. With a folder given it saves a picture of every screen and activity and a contact
// sheet of them all.

#include <string>
#include <vector>

#include "drv/Session.h"

namespace drv {

struct AutoplayOptions {
    double secondsPerActivity = 12;
    std::string screenshotDir;  // empty: no pictures
};

// How one activity went: the moves made on the rounds' own answers, and the rounds finished.
struct ActivityPlay {
    int level = 0;
    std::string scene;
    int wrongMoves = 0;
    int rightMoves = 0;
    int rounds = 0;
};

struct AutoplayReport {
    std::vector<int> played;   // activity numbers that opened
    std::vector<ActivityPlay> plays;
    std::vector<int> missing;  // activity numbers the build does not have yet
    std::vector<std::string> pictures;
    std::string contactSheet;  // empty when none was made
    std::string error;         // empty when all went well
};

AutoplayReport autoplay(Session& session, const AutoplayOptions& options);

}  // namespace drv
