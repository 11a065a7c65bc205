#pragma once
// What an activity says when the child comes into it: a few words of what to do ("Find the
// first letter!"), for a child who cannot read yet. The activity frame says it once each time
// the activity is chosen, after the activity has come on screen, never over the child's own
// move; it names no answer. A parent can turn it off (SpokenInstructions).

#include <string>
#include <string_view>

// "Instruction_3.mp3" for activity 3.
std::string instructionFile(int activity);

// An activity's number on the level screen, from its class name: "View3_SelectObjects" is 3;
// 0 for any other name.
int activityNumber(std::string_view className);
