/*
 * Builds instruction file names and reads activity numbers out of class names.
 */
#include "frame/SpokenInstruction.h"

#include "frame/ActivityFrame.h"

std::string instructionFile(int activity) { return numbered("Instruction_%d.mp3", activity); }

int activityNumber(std::string_view className) {
    constexpr std::string_view prefix = "View";
    if (className.substr(0, prefix.size()) != prefix) return 0;
    int n = 0;
    size_t i = prefix.size();
    // At most two digits are read: "View12_A" gives 12, but "View123_A" stops at the 3, finds no
    // underscore and gives 0.
    for (; i < className.size() && i < prefix.size() + 2 && className[i] >= '0' && className[i] <= '9'; ++i)
        n = n * 10 + (className[i] - '0');
    if (i == prefix.size() || i >= className.size() || className[i] != '_') return 0;
    return n >= 1 && n <= 14 ? n : 0;
}
