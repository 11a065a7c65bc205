/*
 * Remembers in a small text file whether drawing ran in software or on the GPU, one line for each
 * display environment: key, tab, verdict. glVerdictKey builds the key, keptGlVerdict looks it up,
 * and keepGlVerdict rewrites the file with that key's line replaced and the others kept. The
 * lookup relies on keys without tabs or line breaks, which glVerdictKey ensures.
 */
#include "plat/sdl/GlVerdict.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace plat {

// An unset variable and an empty one give the same text, for example
// "DISPLAY=:0;WAYLAND_DISPLAY=;".
std::string glVerdictKey() {
    std::string key;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "LIBGL_ALWAYS_SOFTWARE", "GALLIUM_DRIVER"}) {
        const char* v = std::getenv(name);
        key += std::string(name) + "=" + (v ? v : "") + ";";
    }
    // A tab or a line break would break the file's lines.
    for (char& c : key)
        if (c == '\t' || c == '\n') c = ' ';
    return key;
}

// True means software. A missing file, an unknown key or an unrecognised verdict word all end in
// nullopt.
std::optional<bool> keptGlVerdict(const std::string& file, const std::string& key) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const auto tab = line.rfind('\t');
        if (tab == std::string::npos || line.compare(0, tab, key) != 0 || tab != key.size()) continue;
        const std::string verdict = line.substr(tab + 1);
        if (verdict == "software") return true;
        if (verdict == "gpu") return false;
    }
    return std::nullopt;
}

void keepGlVerdict(const std::string& file, const std::string& key, bool software) {
    std::error_code ec;
    const std::filesystem::path path(file);
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::vector<std::string> lines;
    {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            if (line.compare(0, key.size() + 1, key + "\t") != 0 && !line.empty()) lines.push_back(line);
    }
    lines.push_back(key + "\t" + (software ? "software" : "gpu"));
    // The process id keeps two running copies from writing the same temporary file.
    const std::string temp = file + "." + std::to_string(::getpid());
    {
        std::ofstream out(temp, std::ios::trunc);
        for (const std::string& l : lines) out << l << '\n';
        if (!out.flush()) {
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) std::filesystem::remove(temp, ec);
}

}  // namespace plat
