#include "plat/DesktopHost.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>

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

namespace {
constexpr const char* kGameFolderPrefix = "game-";
}

std::string gameFolderIn(const std::string& dataDir) {
    if (dataDir.empty()) return {};
    char name[64];
    std::snprintf(name, sizeof name, "%s%ld-%08x/", kGameFolderPrefix, static_cast<long>(::getpid()),
                  static_cast<unsigned>(std::random_device{}()));
    return (dataDir.back() == '/' ? dataDir : dataDir + "/") + name;
}

void removeGameFolder(const std::string& folder) {
    fs::path dir = fs::path(folder);
    if (!dir.has_filename()) dir = dir.parent_path();
    if (dir.filename().string().rfind(kGameFolderPrefix, 0) != 0) return;
    std::error_code ec;
    fs::remove_all(dir, ec);
    // The data folder and the Zuva folder above it, were they made for this game alone.
    for (int up = 0; up < 2 && fs::remove(dir = dir.parent_path(), ec); ++up) {}
}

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

namespace {

// Copies `from` into a new file of its own in `folder`, under a name no share uses, and gives
// that name; empty with errno set when it cannot (the partial file then gone).
std::string copyToTemporary(const std::string& from, const fs::path& folder) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return {};
    std::string name = (folder / ".Zuva-share-XXXXXX").string();
    const int out = ::mkostemp(name.data(), O_CLOEXEC);
    int error = out < 0 ? errno : 0;
    char buffer[64 * 1024];
    while (!error) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            if (got < 0) error = errno;
            break;
        }
        for (ssize_t put = 0; put < got && !error;) {
            const ssize_t n = ::write(out, buffer + put, static_cast<size_t>(got - put));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) error = n < 0 ? errno : EIO;
            else put += n;
        }
    }
    // A disk that fills may say so only when the data goes to it.
    if (!error && ::fsync(out) != 0 && errno != EINVAL && errno != EROFS) error = errno;
    if (out >= 0 && ::close(out) != 0 && !error) error = errno;
    ::close(in);
    if (!error) return name;
    if (out >= 0) ::unlink(name.c_str());
    errno = error;
    return {};
}

// Moves the whole copy to `target` without replacing a picture already there: false with
// EEXIST when one is.
bool moveInto(const std::string& temporary, const fs::path& target) {
    if (::link(temporary.c_str(), target.c_str()) == 0) {
        ::unlink(temporary.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
    // A folder on a file system without hard links (a memory card): the name was free a moment ago.
    std::error_code ec;
    if (fs::exists(target, ec)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(temporary.c_str(), target.c_str()) == 0;
}

}  // namespace

void DesktopHost::share(const std::string& file) {
    const std::string picture = picturePath(engine_, file);
    const std::string pictures = picturesDir_.empty() ? userPicturesDir() : picturesDir_;
    if (pictures.empty()) {
        engine_.log("share: no Pictures folder (no home folder is set); the picture is " + picture);
        return;
    }
    const fs::path folder = fs::path(pictures) / "Zuva";
    auto failed = [&](int error) {
        engine_.log("share: could not save the picture in " + folder.string() + " (" + std::strerror(error) +
                    "); it is " + picture);
    };
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "Zuva-%Y-%m-%d-%H%M%S", &local);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return failed(ec.value());
    // The copy is made whole under a name of its own first, and only then given its dated name:
    // a full disk or a failing card leaves no cut-off picture in the folder, only the reason.
    const std::string temporary = copyToTemporary(picture, folder);
    if (temporary.empty()) return failed(errno);
    // Two shares in one second keep both pictures.
    fs::path target = folder / (std::string(stamp) + ".png");
    for (int n = 2; !moveInto(temporary, target); ++n) {
        if (errno != EEXIST || n > 1000) {
            const int error = errno;
            ::unlink(temporary.c_str());
            return failed(error);
        }
        target = folder / (std::string(stamp) + "-" + std::to_string(n) + ".png");
    }
    engine_.log("share: the picture is saved as " + target.string());
}

}  // namespace plat
