#include <cstdlib>
#include <filesystem>
#include <string>

#include "plat/Platform.h"

namespace plat {

namespace fs = std::filesystem;

std::string executablePath(const char* argv0) {
    std::error_code ec;
    // /proc knows the real file even when we were started through a link or from PATH; argv[0]
    // is the fallback where there is no /proc.
    if (auto self = fs::read_symlink("/proc/self/exe", ec); !ec) return self.string();
    if (argv0 && std::string(argv0).find('/') != std::string::npos) return fs::absolute(argv0, ec).string();
    return {};
}

bool isAssetDir(const std::string& dir) {
    std::error_code ec;
    // Every baked pack carries its CREDITS; a folder without it is not the game's.
    return !dir.empty() && fs::is_regular_file(fs::path(dir) / "CREDITS", ec);
}

AssetSearch findAssetDir(const std::string& exePath) {
    AssetSearch search;
    auto tryPlace = [&](const std::string& place) {
        search.places.push_back(place);
        if (isAssetDir(place)) search.dir = place;
        return !search.dir.empty();
    };
    // A folder named in the environment is the one asked for: nothing else is tried.
    if (const char* env = std::getenv("ZUVA_ASSETS"); env && *env) {
        search.fromEnvironment = true;
        tryPlace(env);
        return search;
    }
    if (exePath.empty()) return search;
    // Beside the program, so that the game runs wherever it was put: a folder next to it, the
    // build tree (main/zuva next to assets/), an installed prefix (bin/ or games/ next to share/).
    const fs::path bin = fs::path(exePath).parent_path();
    for (const fs::path& place : {bin / "assets", bin.parent_path() / "assets", bin.parent_path() / "share" / "zuva",
                                  bin.parent_path() / "share" / "games" / "zuva"})
        if (tryPlace(place.lexically_normal().string())) break;
    return search;
}

}  // namespace plat
