#include "drv/Autoplay.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

#include "drv/Dump.h"
#include "eng/Director.h"
#include "eng/Label.h"
#include "eng/Scene.h"
#include "eng/Sprite.h"

namespace drv {

namespace {

constexpr float kDesignW = 1024, kDesignH = 768;

// Nodes of the running scene of type T that `want`, in drawing order.
template <class T>
void collect(const eng::Node& node, const std::function<bool(const T&)>& want, std::vector<const T*>& out) {
    for (const auto& child : node.getChildren()) {
        if (const auto* t = dynamic_cast<const T*>(child.get()); t && want(*t)) out.push_back(t);
        collect(*child, want, out);
    }
}

template <class T>
std::vector<const T*> find(Session& s, const std::function<bool(const T&)>& want) {
    std::vector<const T*> out;
    if (const eng::Scene* scene = s.engine().director().getRunningScene()) collect(*scene, want, out);
    return out;
}

const eng::Sprite* spriteShowing(Session& s, const std::string& file) {
    auto found = find<eng::Sprite>(s, [&](const eng::Sprite& sp) { return sp.getFileName() == file; });
    return found.empty() ? nullptr : found.front();
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The number in "V1_Button_12.png" after the prefix; -1 when there is none.
int numberAfter(const std::string& file, const char* prefix) {
    if (!startsWith(file, prefix)) return -1;
    const char* p = file.c_str() + std::char_traits<char>::length(prefix);
    char* end = nullptr;
    const long n = std::strtol(p, &end, 10);
    return end == p ? -1 : static_cast<int>(n);
}

eng::Vec2 centreOf(const eng::Node& node) {
    const eng::Rect b = worldBox(node);
    return {b.midX(), b.midY()};
}

bool onScreen(const eng::Node& node) {
    const eng::Rect b = worldBox(node);
    return !b.empty() && b.minX() >= 0 && b.maxX() <= kDesignW && b.minY() >= 0 && b.maxY() <= kDesignH;
}

// What to do in a round: the right answer and some wrong ones, each a tap on a node or a drag
// of one node onto another, found by reading the scene graph the way a child reads the screen.
struct Move {
    const eng::Node* from = nullptr;
    const eng::Node* to = nullptr;  // null: a tap on `from`
};
struct Aim {
    std::optional<Move> right;
    std::vector<Move> wrong;
};

std::vector<const eng::Sprite*> showing(Session& s, const char* prefix) {
    return find<eng::Sprite>(s, [prefix](const eng::Sprite& sp) { return startsWith(sp.getFileName(), prefix); });
}

// The number in the picture of the first child of `node` whose file starts with `prefix`.
int childNumber(const eng::Node& node, const char* prefix) {
    for (const auto& child : node.getChildren())
        if (const auto* sp = dynamic_cast<const eng::Sprite*>(child.get()))
            if (const int n = numberAfter(sp->getFileName(), prefix); n >= 0) return n;
    return -1;
}

// Taps: the answer whose `key` equals `want` is right, the others wrong.
Aim taps(const std::vector<const eng::Sprite*>& answers, int want, const std::function<int(const eng::Sprite&)>& key) {
    Aim aim;
    for (const eng::Sprite* a : answers) {
        if (!onScreen(*a)) continue;
        if (key(*a) == want && !aim.right) aim.right = Move{a, nullptr};
        else aim.wrong.push_back({a, nullptr});
    }
    return aim;
}

int fileNumber(const eng::Sprite& sp, const char* prefix) { return numberAfter(sp.getFileName(), prefix); }

Aim aimFor(Session& s, int level) {
    const auto byTag = [](const eng::Sprite& sp) { return sp.getTag(); };
    switch (level) {
        case 1:
        case 12: {  // the letter key of the pictured object
            auto q = showing(s, "V1_Object_");
            if (q.empty()) return {};
            return taps(showing(s, "V1_Button_"), fileNumber(*q.front(), "V1_Object_"),
                        [](const eng::Sprite& sp) { return fileNumber(sp, "V1_Button_"); });
        }
        case 4: {  // the key of the pictured number
            auto q = showing(s, "V4_Numbers_");
            if (q.empty()) return {};
            return taps(showing(s, "V4_Button_"), fileNumber(*q.front(), "V4_Numbers_"),
                        [](const eng::Sprite& sp) { return fileNumber(sp, "V4_Button_"); });
        }
        case 2:
        case 5:
        case 8: {  // the key of the letter hiding under the blinking blank
            auto blanks = find<eng::Label>(s, [](const eng::Label& l) {
                return l.getString() == "_" && l.getNumberOfRunningActions() > 0;
            });
            if (blanks.empty()) return {};
            return taps(showing(s, "V1_Button_"), blanks.front()->getTag() - 'a',
                        [](const eng::Sprite& sp) { return fileNumber(sp, "V1_Button_"); });
        }
        case 3:
        case 7:  // the asked button carries tag 1
            return taps(showing(s, level == 3 ? "V3_Computer_NormalButton_" : "V7_Computer_NormalButton_"), 1, byTag);
        case 6:  // as many as the objects shown
            return taps(showing(s, "V4_Button_"), static_cast<int>(showing(s, "V1_Object_").size()), byTag);
        case 9:
        case 10: {  // the answer is the tag of the question mark
            auto q = find<eng::Label>(s, [](const eng::Label& l) { return l.getString() == "?"; });
            if (q.empty()) return {};
            return taps(showing(s, "V4_Button_"), q.front()->getTag(), byTag);
        }
        case 14: {  // the name card of the pictured body part
            auto q = find<eng::Sprite>(s, [](const eng::Sprite& sp) { return fileNumber(sp, "V14_Object_") >= 0; });
            if (q.empty()) return {};
            return taps(showing(s, "V14_OpenCard.png"), fileNumber(*q.front(), "V14_Object_"),
                        [](const eng::Sprite& sp) { return childNumber(sp, "V14_Object_Name_"); });
        }
        case 11: {  // drag the piece that fits onto the silhouette
            auto objects = showing(s, "V1_Object_");
            if (objects.size() < 2) return {};
            const eng::Sprite* silhouette = objects.front();
            Aim aim;
            for (size_t i = 1; i < objects.size(); ++i) {
                if (!onScreen(*objects[i])) continue;
                const Move m{objects[i], silhouette};
                if (objects[i]->getTag() == silhouette->getTag()) aim.right = m;
                else aim.wrong.push_back(m);
            }
            return aim;
        }
        case 13: {  // a line from a right-hand half to the left-hand half of the same picture
            auto buttons = showing(s, "v13_round_button.png");
            Aim aim;
            for (const eng::Sprite* from : buttons) {
                const int n = childNumber(*from, "v13_Right_Part_");
                if (n < 0 || from->getOpacity() != 255) continue;
                for (const eng::Sprite* to : buttons) {
                    const int m = childNumber(*to, "v13_Left_Part_");
                    if (m < 0) continue;
                    if (m == n) {
                        if (!aim.right) aim.right = Move{from, to};
                    } else {
                        aim.wrong.push_back({from, to});
                    }
                }
            }
            return aim;
        }
        default:
            return {};
    }
}

class Player {
public:
    Player(Session& s, const AutoplayOptions& o, AutoplayReport& r) : s_(s), o_(o), r_(r) {}

    void run() {
        s_.wait(4.0);  // the home screen's entrance
        shot("HomeScreen");
        if (!tapOn("MS_Play.png")) return fail("no play button on the home screen");
        if (!waitForScene("LoadingScreen", 3)) return fail("the play button did not lead to the loading screen");
        s_.wait(1.5);
        shot("LoadingScreen");
        if (!arriveAtLevelScreen(8)) return fail("the loading screen did not lead to the level screen");
        shot("LevelScreen");

        bool leftByButton = false;
        for (int k = 1; k <= 14; ++k) {
            if (!openActivity(k)) {
                if (!r_.error.empty()) return;
                continue;
            }
            playActivity(k);
            // Leave once through the level button (and so the loading screen and its ad), else by
            // the back key, which goes straight to the level screen.
            if (!leftByButton) {
                leftByButton = true;
                if (!tapOn("common_level_btn.png")) return fail("no level button in activity " + std::to_string(k));
            } else {
                s_.key(eng::KeyCode::Back);
            }
            if (!arriveAtLevelScreen(10)) return fail("could not get back to the level screen from activity " +
                                                     std::to_string(k));
        }
        if (tapOn("LVL_Home_btn.png") && waitForScene("HomeScreen", 3)) s_.wait(3.0);
    }

private:
    void fail(const std::string& why) { r_.error = why; }

    bool tapOn(const std::string& file) {
        const eng::Sprite* sp = spriteShowing(s_, file);
        if (!sp) return false;
        s_.tap(centreOf(*sp));
        return true;
    }

    void settle() {
        for (int i = 0; i < 240 && s_.engine().director().isInTransition(); ++i) s_.step();
    }

    // Steps until a scene named `name` starts (or is already the one arriving), then lets the fade end.
    bool waitForScene(const std::string& name, double seconds) {
        const long long frames = framesFor(seconds);
        for (long long i = 0; i <= frames; ++i) {
            if (s_.trace().sceneName() == name) {
                settle();
                return true;
            }
            s_.step();
        }
        return false;
    }

    bool arriveAtLevelScreen(double seconds) {
        if (!waitForScene("LevelScreen", seconds)) return false;
        s_.wait(3.2);  // the strip's opening glide, during which level taps are ignored
        return true;
    }

    bool openActivity(int k) {
        const std::string file = "LVL_level_" + std::to_string(k) + ".png";
        for (int tries = 0; tries < 16; ++tries) {
            const eng::Sprite* b = spriteShowing(s_, file);
            if (!b) {
                fail("no level button " + std::to_string(k));
                return false;
            }
            const eng::Vec2 c = centreOf(*b);
            if (c.x > 150 && c.x < kDesignW - 150) break;
            // Drag the strip by at most 600 units towards the button, slowly, then let it settle.
            const float d = std::clamp(c.x - kDesignW / 2, -600.0f, 600.0f);
            s_.drag({kDesignW / 2 + d / 2, c.y}, {kDesignW / 2 - d / 2, c.y}, 0.5);
            s_.wait(1.5);
        }
        const long long before = s_.trace().scenesStarted();
        if (!tapOn(file)) return false;
        for (long long i = 0; i < framesFor(2.5) && s_.trace().scenesStarted() == before; ++i) s_.step();
        if (s_.trace().scenesStarted() == before) {
            r_.missing.push_back(k);
            s_.wait(2.1);  // the level screen's lock after a selection
            return false;
        }
        r_.played.push_back(k);
        settle();
        s_.wait(3.5);  // the computer's entrance and the reveal
        char name[64];
        std::snprintf(name, sizeof name, "Activity%02d-%s", k, s_.trace().sceneName().c_str());
        shot(name);
        return true;
    }

    std::vector<const eng::Sprite*> genericCandidates() {
        return find<eng::Sprite>(s_, [](const eng::Sprite& sp) {
            const eng::Rect b = worldBox(sp);
            return sp.isVisible() && sp.getOpacity() > 0 && onScreen(sp) &&
                   b.size.width * b.size.height < kDesignW * kDesignH / 6 &&
                   sp.getFileName() != "common_level_btn.png";
        });
    }

    // Taps (or drags), waits and says whether a new round (a new scene) started meanwhile.
    bool moveAndWait(const Move& m, double seconds) {
        const long long before = s_.trace().scenesStarted();
        if (m.to) s_.drag(centreOf(*m.from), centreOf(*m.to), 0.4);
        else s_.tap(centreOf(*m.from));
        for (long long i = 0; i < framesFor(seconds); ++i) {
            s_.step();
            if (s_.trace().scenesStarted() != before) {
                settle();
                s_.wait(3.0);  // the new round's reveal
                return true;
            }
        }
        return false;
    }

    // Round after round: a wrong answer first, then the right one; where the scene graph gives
    // no answer away, the pictures are tried in turn.
    void playActivity(int k) {
        const std::string activity = s_.trace().sceneName();
        const long long end = s_.frames() + framesFor(o_.secondsPerActivity);
        size_t turn = 0;
        bool wrongDone = false;
        while (s_.frames() < end && s_.trace().sceneName() == activity) {
            const Aim aim = aimFor(s_, k);
            if (aim.right) {
                if (!wrongDone && !aim.wrong.empty()) {
                    wrongDone = true;
                    if (moveAndWait(aim.wrong[turn++ % aim.wrong.size()], 2.1)) continue;
                }
                if (moveAndWait(*aim.right, 2.1)) wrongDone = false;
                continue;
            }
            auto candidates = genericCandidates();
            if (candidates.empty()) {
                s_.wait(1.0);
                continue;
            }
            moveAndWait({candidates[turn++ % candidates.size()], nullptr}, 1.5);
        }
    }

    void shot(const std::string& name) {
        if (o_.screenshotDir.empty()) return;
        char file[32];
        std::snprintf(file, sizeof file, "%02zu-", r_.pictures.size() + 1);
        const std::string path = o_.screenshotDir + "/" + file + name + ".png";
        std::string why;
        if (s_.screenshot(path, &why)) r_.pictures.push_back(path);
        else if (r_.error.empty()) r_.error = why;
    }

    Session& s_;
    const AutoplayOptions& o_;
    AutoplayReport& r_;
};

}  // namespace

AutoplayReport autoplay(Session& session, const AutoplayOptions& options) {
    AutoplayReport report;
    Player(session, options, report).run();
    if (!options.screenshotDir.empty() && !report.pictures.empty()) {
        const std::string sheet = options.screenshotDir + "/contact-sheet.png";
        std::string why;
        if (writeContactSheet(report.pictures, sheet, 320, &why)) report.contactSheet = sheet;
        else if (report.error.empty()) report.error = why;
    }
    return report;
}

bool writeContactSheet(const std::vector<std::string>& pictures, const std::string& path, int cellWidth,
                       std::string* why) {
    std::vector<SDL_Surface*> loaded;
    int cellHeight = 0;
    for (const std::string& p : pictures) {
        SDL_Surface* s = IMG_Load(p.c_str());
        if (!s) continue;
        loaded.push_back(s);
        cellHeight = std::max(cellHeight, s->h * cellWidth / std::max(1, s->w));
    }
    if (loaded.empty()) {
        if (why) *why = "no pictures for the contact sheet";
        return false;
    }
    constexpr int kGap = 8;
    const int cols = std::min<int>(4, static_cast<int>(loaded.size()));
    const int rows = (static_cast<int>(loaded.size()) + cols - 1) / cols;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, cols * (cellWidth + kGap) + kGap,
                                                        rows * (cellHeight + kGap) + kGap, 32, SDL_PIXELFORMAT_RGBA32);
    bool ok = sheet != nullptr;
    if (ok) {
        SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 40, 40, 48, 255));
        for (size_t i = 0; i < loaded.size(); ++i) {
            const int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
            SDL_Rect to{kGap + col * (cellWidth + kGap), kGap + row * (cellHeight + kGap), cellWidth,
                        loaded[i]->h * cellWidth / std::max(1, loaded[i]->w)};
            SDL_SetSurfaceBlendMode(loaded[i], SDL_BLENDMODE_NONE);
            SDL_BlitScaled(loaded[i], nullptr, sheet, &to);
        }
        ok = IMG_SavePNG(sheet, path.c_str()) == 0;
        if (!ok && why) *why = "could not write " + path + " (" + SDL_GetError() + ")";
        SDL_FreeSurface(sheet);
    } else if (why) {
        *why = std::string("no surface for the contact sheet (") + SDL_GetError() + ")";
    }
    for (SDL_Surface* s : loaded) SDL_FreeSurface(s);
    return ok;
}

}  // namespace drv
