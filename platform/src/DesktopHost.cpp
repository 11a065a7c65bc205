#include "plat/DesktopHost.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace plat {

namespace fs = std::filesystem;

namespace {

// An empty variable counts as unset, so callers need only test for an empty string.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : "";
}

// A value of user-dirs.dirs: "$HOME/Pictures" or "/abs/path", in double quotes.
std::string picturesFromUserDirs(const fs::path& file, const std::string& home) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        const std::string key = "XDG_PICTURES_DIR=";
        // The key has to start the line, so commented-out entries are passed over. The first match
        // decides the result, even if its value is rejected.
        if (line.rfind(key, 0) != 0) continue;
        std::string v = line.substr(key.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        if (v.rfind("$HOME", 0) == 0) {
            if (home.empty()) return {};
            // Drops the five characters of $HOME: with a home of /home/u, "$HOME/Pictures" becomes
            // /home/u/Pictures.
            v = home + v.substr(5);
        }
        // Only an absolute path counts; anything else is a broken file.
        return !v.empty() && v.front() == '/' ? v : "";
    }
    return {};
}

}  // namespace

namespace {

// An XDG base folder ($variable, else the home's `fallback`) and `tail` in it; empty without
// either.
std::string xdgDir(const char* variable, const char* fallback, const char* tail) {
    std::string base = env(variable);
    if (base.empty() && !env("HOME").empty()) base = env("HOME") + fallback;
    if (base.empty()) return {};
    // The results end in a slash, as each `tail` does, so a file name can be appended directly.
    // With HOME=/home/u alone, the cache folder is /home/u/.cache/zuva/.
    if (base.back() != '/') base += '/';
    return base + tail;
}

}  // namespace

std::string userDataDir() { return xdgDir("XDG_DATA_HOME", "/.local/share", "Zuva/zuva/"); }

std::string userCacheDir() { return xdgDir("XDG_CACHE_HOME", "/.cache", "zuva/"); }

std::string userPicturesDir() {
    const std::string home = env("HOME");
    std::string config = env("XDG_CONFIG_HOME");
    if (config.empty() && !home.empty()) config = home + "/.config";
    // The user's configured folder wins; a missing file, entry or usable value gives an empty
    // string and falls through to the home's Pictures.
    if (!config.empty())
        if (std::string dir = picturesFromUserDirs(fs::path(config) / "user-dirs.dirs", home); !dir.empty()) return dir;
    return home.empty() ? "" : home + "/Pictures";
}

bool DesktopHost::isShareCall(const std::string& className, const std::string& method, const std::string& signature) {
    // The signature is a JNI descriptor: one String argument and no return value.
    return className == "com/zuva/zuva/AppActivity" && method == "callShare" && signature == "(Ljava/lang/String;)V";
}

std::string DesktopHost::picturePath(eng::Engine& engine, const std::string& file) {
    // The argument comes with its leading slash; the host joins it to the writable folder.
    std::string dir = engine.writablePath();
    // Only a doubled slash is removed: "/w/" and "/a.png" give "/w/a.png". When neither side has
    // one, none is added.
    if (!dir.empty() && dir.back() == '/' && !file.empty() && file.front() == '/') dir.pop_back();
    return dir + file;
}

eng::HostCalls::StringMethod DesktopHost::findStaticMethod(const std::string& className, const std::string& method,
                                                           const std::string& signature) {
    if (!isShareCall(className, method, signature)) return {};
    // The callable holds `this`, so the host must outlive it. Other methods get an empty result.
    return [this](const std::string& file) { share(file); };
}

void DesktopHost::share(const std::string& file) {
    const std::string picture = picturePath(engine_, file);
    const std::string pictures = picturesDir_.empty() ? userPicturesDir() : picturesDir_;
    if (pictures.empty()) {
        engine_.log("share: no Pictures folder (no home folder is set); the picture is " + picture);
        return;
    }
    const fs::path folder = fs::path(pictures) / "Zuva";
    // The name takes 22 characters and a terminator, so it fits.
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "Zuva-%Y-%m-%d-%H%M%S", &local);
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Two shares in one second keep both pictures.
    fs::path target = folder / (std::string(stamp) + ".png");
    // The second picture in a second ends in -2, the third in -3. With an error code passed,
    // exists() returns false on failure instead of throwing, which ends the loop.
    for (int n = 2; fs::exists(target, ec); ++n) target = folder / (std::string(stamp) + "-" + std::to_string(n) + ".png");
    if (!ec) fs::copy_file(picture, target, ec);
    if (ec) {
        engine_.log("share: could not save the picture in " + folder.string() + " (" + ec.message() + "); it is " +
                    picture);
        return;
    }
    engine_.log("share: the picture is saved as " + target.string());
}

}  // namespace plat
