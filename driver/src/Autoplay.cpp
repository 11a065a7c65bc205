#include "drv/Autoplay.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>

#include "drv/Dump.h"
#include "eng/Director.h"
#include "eng/Scene.h"
#include "eng/Sprite.h"
#include "frame/ActivityAnswer.h"
#include "plat/ContactSheet.h"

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

eng::Vec2 centreOf(const eng::Node& node) {
    const eng::Rect b = worldBox(node);
    return {b.midX(), b.midY()};
}

bool onScreen(const eng::Node& node) {
    const eng::Rect b = worldBox(node);
    return !b.empty() && b.minX() >= 0 && b.maxX() <= kDesignW && b.minY() >= 0 && b.maxY() <= kDesignH;
}

// The running activity round, which tells its own answer; null on the screens.
const ActivityAnswer* runningRound(Session& s) {
    const eng::Scene* scene = s.engine().director().getRunningScene();
    if (!scene) return nullptr;
    for (const auto& child : scene->getChildren())
        if (const auto* round = dynamic_cast<const ActivityAnswer*>(child.get())) return round;
    return nullptr;
}

// A move a child could make now: its nodes are on the screen, grown in and not put away.
bool canMake(const AnswerMove& m) { return m.from && onScreen(*m.from) && (!m.to || onScreen(*m.to)); }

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
            r_.plays.push_back({k, s_.trace().sceneName()});
            playActivity(r_.plays.back());
            // Leave once through the level button (and so the loading screen and its ad), else by
            // the back key, which goes straight to the level screen.
            if (!leftByButton) {
                leftByButton = true;
                const ActivityAnswer* round = runningRound(s_);
                const eng::Node* button = round ? round->leaveButton() : nullptr;
                if (!button) return fail("no level button in activity " + std::to_string(k));
                s_.tap(centreOf(*button));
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

    // Taps (or drags), waits and says whether a new round (a new scene) started meanwhile.
    bool moveAndWait(const AnswerMove& m, double seconds) {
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

    // Round after round, the answer the round itself tells: a wrong move first, then the right
    // one. Until the round shows its right move (the reveal), it is left to play out.
    void playActivity(ActivityPlay& play) {
        const std::string activity = s_.trace().sceneName();
        const long long end = s_.frames() + framesFor(o_.secondsPerActivity);
        size_t turn = 0;
        bool wrongDone = false;
        while (s_.frames() < end && s_.trace().sceneName() == activity) {
            const ActivityAnswer* round = runningRound(s_);
            const RoundAnswer answer = round ? round->answer() : RoundAnswer{};
            if (!answer.right || !canMake(*answer.right)) {
                s_.wait(1.0);
                continue;
            }
            std::vector<AnswerMove> wrong;
            std::copy_if(answer.wrong.begin(), answer.wrong.end(), std::back_inserter(wrong), canMake);
            if (!wrongDone && !wrong.empty()) {
                wrongDone = true;
                ++play.wrongMoves;
                if (moveAndWait(wrong[turn++ % wrong.size()], 2.1)) ++play.rounds;
                continue;  // the round is asked again: a wrong move may change what it shows
            }
            ++play.rightMoves;
            if (moveAndWait(*answer.right, 2.1)) {
                ++play.rounds;
                wrongDone = false;
            }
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
        if (plat::writeContactSheet(report.pictures, sheet, 320, &why)) report.contactSheet = sheet;
        else if (report.error.empty()) report.error = why;
    }
    return report;
}

}  // namespace drv
