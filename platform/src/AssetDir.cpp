#include <cstdlib>
#include <filesystem>
#include <string>

#include "plat/Platform.h"

#ifndef ZUVA_BUILD_ASSET_DIR
#define ZUVA_BUILD_ASSET_DIR ""
#endif

namespace plat {

namespace {

std::filesystem::path executableDir(const char* argv0) {
    std::error_code ec;
    // A path in argv[0] says where we were started from; a bare name was found on PATH,
    // and then /proc knows.
    if (argv0 && std::string(argv0).find('/') != std::string::npos)
        return std::filesystem::absolute(argv0, ec).parent_path();
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return self.parent_path();
    return {};
}

}  // namespace

std::string resolveAssetDir(const std::string& flag, const char* argv0) {
    if (!flag.empty()) return flag;
    if (const char* env = std::getenv("ZUVA_ASSETS"); env && *env) return env;
    std::error_code ec;
    if (const auto dir = executableDir(argv0); !dir.empty()) {
        const auto beside = dir / "assets";
        if (std::filesystem::is_directory(beside, ec)) return beside.string();
    }
    return ZUVA_BUILD_ASSET_DIR;
}

}  // namespace plat
