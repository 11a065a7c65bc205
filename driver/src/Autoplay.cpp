#include "drv/Autoplay.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "drv/Dump.h"
#include "eng/Director.h"
#include "eng/Scene.h"
#include "eng/Sprite.h"

namespace drv {

namespace {

// Where an activity's answers are and how to tell the right one: the answer buttons' picture
// names, and the picture that asks the question. The number in the question's picture name is
// the number in the right answer's; every other answer is wrong.
struct AnswerHint {
    int level;
    const char* answer;
    const char* question;
};

constexpr AnswerHint kHints[] = {
    {1, "V1_Button_", "V1_Object_"},
    {4, "V4_Button_", "V4_Numbers_"},
    {12, "V1_Button_", "V1_Object_"},
};

constexpr float kDesignW = 1024, kDesignH = 768;

void collectSprites(const eng::Node& node, const std::function<bool(const eng::Sprite&)>& want,
                    std::vector<const eng::Sprite*>& out) {
    for (const auto& child : node.getChildren()) {
        if (const auto* s = dynamic_cast<const eng::Sprite*>(child.get()); s && want(*s)) out.push_back(s);
        collectSprites(*child, want, out);
    }
}

std::vector<const eng::Sprite*> sprites(Session& s, const std::function<bool(const eng::Sprite&)>& want) {
    std::vector<const eng::Sprite*> out;
    if (const eng::Scene* scene = s.engine().director().getRunningScene()) collectSprites(*scene, want, out);
    return out;
}

const eng::Sprite* spriteShowing(Session& s, const std::string& file) {
    auto found = sprites(s, [&](const eng::Sprite& sp) { return sp.getFileName() == file; });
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
        return sprites(s_, [](const eng::Sprite& sp) {
            const eng::Rect b = worldBox(sp);
            return sp.isVisible() && sp.getOpacity() > 0 && onScreen(sp) &&
                   b.size.width * b.size.height < kDesignW * kDesignH / 6 &&
                   sp.getFileName() != "common_level_btn.png";
        });
    }

    // Taps, waits and says whether a new round (a new scene) started meanwhile.
    bool tapAndWait(const eng::Node& node, double seconds) {
        const long long before = s_.trace().scenesStarted();
        s_.tap(centreOf(node));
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

    void playActivity(int k) {
        const std::string activity = s_.trace().sceneName();
        const AnswerHint* hint = nullptr;
        for (const AnswerHint& h : kHints)
            if (h.level == k) hint = &h;
        const long long end = s_.frames() + framesFor(o_.secondsPerActivity);
        size_t turn = 0;
        while (s_.frames() < end && s_.trace().sceneName() == activity) {
            if (hint) {
                auto question = sprites(s_, [&](const eng::Sprite& sp) { return startsWith(sp.getFileName(), hint->question); });
                auto answers = sprites(s_, [&](const eng::Sprite& sp) {
                    return startsWith(sp.getFileName(), hint->answer) && onScreen(sp);
                });
                if (!question.empty() && !answers.empty()) {
                    const int want = numberAfter(question.front()->getFileName(), hint->question);
                    const eng::Sprite* right = nullptr;
                    std::vector<const eng::Sprite*> wrong;
                    for (const eng::Sprite* a : answers) {
                        if (numberAfter(a->getFileName(), hint->answer) == want) right = a;
                        else wrong.push_back(a);
                    }
                    if (!wrong.empty() && tapAndWait(*wrong[turn++ % wrong.size()], 1.5)) continue;
                    if (right) tapAndWait(*right, 4.0);
                    else s_.wait(1.0);
                    continue;
                }
            }
            auto candidates = genericCandidates();
            if (candidates.empty()) {
                s_.wait(1.0);
                continue;
            }
            tapAndWait(*candidates[turn++ % candidates.size()], 1.5);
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
