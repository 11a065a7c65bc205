#pragma once
// The host calls the desktop offers: the share call. There is no share sheet here: the picture
// is saved as a dated PNG in the Zuva folder of the user's Pictures folder and the path is
// written to the log; nothing is opened. Any other lookup finds nothing.

#include <string>

#include "eng/Engine.h"
#include "eng/Services.h"

namespace plat {

class DesktopHost : public eng::HostCalls {
public:
    // `picturesDir` empty: the user's Pictures folder, looked up at each share.
    explicit DesktopHost(eng::Engine& engine, std::string picturesDir = {})
        : engine_(engine), picturesDir_(std::move(picturesDir)) {}
    StringMethod findStaticMethod(const std::string& className, const std::string& method,
                                  const std::string& signature) override;

    // What every host of ours shares: whether a lookup names the share call, and the full path
    // of the picture it is handed (its argument comes with a leading slash).
    static bool isShareCall(const std::string& className, const std::string& method, const std::string& signature);
    static std::string picturePath(eng::Engine& engine, const std::string& file);

private:
    void share(const std::string& file);
    eng::Engine& engine_;
    std::string picturesDir_;
};

// The user's folders as the XDG base and user directories say; nothing is created here.
// The game's data folder: $XDG_DATA_HOME (else ~/.local/share) and Zuva/zuva/; empty without
// either variable.
std::string userDataDir();
// A folder of this game's own in the data folder `dataDir` (named after the process and a random
// draw; not made here): the capture the share hands over is written there, so two games of one
// user never write the one picture and each shares its own. Empty when `dataDir` is.
std::string gameFolderIn(const std::string& dataDir);
// Takes away such a folder and what is in it, as the game ends (nothing of a session is kept),
// and the data folders above it when that leaves them empty. A folder gameFolderIn() did not
// name is left alone.
void removeGameFolder(const std::string& folder);
// What the game may forget: $XDG_CACHE_HOME (else ~/.cache) and zuva/; empty without either.
std::string userCacheDir();
// XDG_PICTURES_DIR from user-dirs.dirs in $XDG_CONFIG_HOME (else ~/.config), else ~/Pictures;
// empty without a home.
std::string userPicturesDir();

}  // namespace plat
