#pragma once
// Whether the display's GL draws in software, kept from one launch to the next: asking it takes
// a GL's start-up (about a tenth of a second under Mesa), which the first frame would otherwise
// wait for. Each launch on a display uses what the launch before learnt there and asks again in
// the background for the next one, so a GPU driver installed since is found one launch late.
// One line a display: its key (the display and what chooses its GL), a tab, "software" or "gpu".

#include <optional>
#include <string>

namespace plat {

// What this process's environment says about the display and its GL.
std::string glVerdictKey();
// The verdict kept in `file` for `key`, if any.
std::optional<bool> keptGlVerdict(const std::string& file, const std::string& key);
// Keeps the verdict for `key` (the file's other lines stay); written whole, then put in place.
void keepGlVerdict(const std::string& file, const std::string& key, bool software);

}  // namespace plat
