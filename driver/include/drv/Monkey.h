#pragma once
// The monkey: a long run of random input through the same path a script takes (touches and
// keys in design coordinates, the app's background and foreground hooks, waits), in a fixed
// mix, with the game checked as it goes. Every few thousand events it walks to the level
// screen and opens the next activity, so every scene gets its share. The same seed gives the
// same events, and so the same run and trace, byte for byte.

#include <cstdint>
#include <set>
#include <string>

#include "drv/Session.h"

namespace drv {

// The most events one run may ask for (a run of this size takes hours).
inline constexpr long long kMaxMonkeyEvents = 100'000'000;

// The longest stretch, in seconds of foreground play, that input may stay switched off. The
// longest lock the game holds is a round's feedback or a scene's fade; 15 s is well past both.
inline constexpr double kMaxInputOffSeconds = 15;

// How often (in events) the monkey checks that the level screen can be reached and an activity
// opened; it opens the activities in turn, so every one is followed into. A run of fewer than
// 15 times this probes every fifteenth of its length (but not more often than every 100).
inline constexpr long long kMonkeyProbeEvery = 1500;

struct MonkeyOptions {
    long long events = 1000;
    uint64_t seed = 1;
    // 1..14: stay in that activity, round after round (no back key, no background; whatever
    // leads out of it leads back in), for a measure of memory over many rounds. 0: roam.
    int activity = 0;
};

struct MonkeyReport {
    long long events = 0;        // carried out
    long long frames = 0;        // of virtual time
    long long scenes = 0;        // scenes started
    std::set<int> activities;    // activity numbers reached
    size_t peakNodes = 0;        // live nodes, at most
    size_t liveNodesAtStart = 0; // outside any scene, once the first screen settled
    double longestInputOff = 0;  // seconds of foreground play
    long peakMemoryKb = 0;       // resident, at most
    long long rounds = 0;        // scenes of the activity stayed in
    long memoryAfter100Kb = 0;   // resident once its hundredth round started
    long memoryAtEndKb = 0;      // resident at the end
    std::string failure;         // empty when every check held
    long long failedAt = -1;     // the event during which a check failed
};

MonkeyReport monkey(Session& session, const MonkeyOptions& options);

// The report as the program prints it: one figure a line, "monkey: ..." each.
std::string describe(const MonkeyReport& report, const MonkeyOptions& options);

}  // namespace drv
