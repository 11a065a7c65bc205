#include "drv/Monkey.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

#include "drv/Dump.h"
#include "eng/Director.h"
#include "eng/Engine.h"
#include "eng/Label.h"
#include "eng/Scene.h"
#include "eng/Sprite.h"
#include "plat/StopSignals.h"

namespace drv {

namespace {

constexpr float kDesignW = 1024, kDesignH = 768;
// How long a scene left alone may take to drain what the taps before started.
constexpr double kSettleSeconds = 10;

// The mix, in parts of a hundred. Taps on what the screen shows come first: a child aims.
enum class Kind { TapBox, TapAnywhere, TapFarOff, Drag, Press, StrayUp, Back, Key, Away, WaitFrames, WaitSeconds, WaitMinutes };
// draw() walks this table from the top and takes off each weight in turn, so a kind's share is its
// weight, wherever it stands.
constexpr struct {
    Kind kind;
    int weight;
} kMix[] = {
    {Kind::TapBox, 30},   {Kind::TapAnywhere, 12}, {Kind::TapFarOff, 1},    {Kind::Drag, 12},
    {Kind::Press, 9},     {Kind::StrayUp, 4},      {Kind::Back, 6},         {Kind::Key, 2},
    {Kind::Away, 2},      {Kind::WaitFrames, 16},  {Kind::WaitSeconds, 5},  {Kind::WaitMinutes, 1},
};
// Added up while compiling, so a changed weight that breaks the sum of 100 stops the build at the
// assertion below.
constexpr int kMixTotal = [] {
    int n = 0;
    for (const auto& m : kMix) n += m.weight;
    return n;
}();
static_assert(kMixTotal == 100);

// What is alive beside the running scene's own tree, in nodes, and the engine's tables.
struct Census {
    // outside is nodes less the tree of the running scene; the last three are totals for the whole
    // engine.
    size_t nodes = 0, outside = 0, actions = 0, timers = 0, listeners = 0;
};

// Counts the node itself too, so a node without children is 1.
size_t treeSize(const eng::Node& n) {
    size_t total = 1;
    for (const auto& c : n.getChildren()) total += treeSize(*c);
    return total;
}

// Gathers the sprites and labels whose box at least touches the design area. Whether a node is
// visible is not asked. Children are searched even when their parent is left out, as they may lie
// elsewhere; the node first passed in is not itself a candidate.
void boxesOf(const eng::Node& n, std::vector<eng::Rect>& out) {
    for (const auto& c : n.getChildren()) {
        if (dynamic_cast<const eng::Sprite*>(c.get()) || dynamic_cast<const eng::Label*>(c.get())) {
            const eng::Rect b = worldBox(*c);
            if (!b.empty() && b.maxX() > 0 && b.minX() < kDesignW && b.maxY() > 0 && b.minY() < kDesignH)
                out.push_back(b);
        }
        boxesOf(*c, out);
    }
}

// The second number in statm is the resident memory in pages: 2560 pages of 4096 bytes give 10240
// KB. If the file cannot be read the answer is 0.
long residentNowKb() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

long residentPeakKb() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    // Linux gives this in kilobytes. It is the peak over the whole life of the process, not just
    // of this run.
    return u.ru_maxrss;
}

class Monkey {
public:
    Monkey(Session& s, const MonkeyOptions& o, MonkeyReport& r) : s_(s), o_(o), r_(r), rng_(o.seed) {}

    void run() {
        s_.wait(4.0);  // the home screen's entrance
        settled();
        r_.liveNodesAtStart = census().outside;
        if (o_.activity) {
            nextActivity_ = o_.activity;
            probe();
        }
        // A short run probes more often, so that it too goes into every activity.
        const long long every = std::clamp(o_.events / 15, 100LL, kMonkeyProbeEvery);
        for (long long e = 0; e < o_.events && r_.failure.empty() && !plat::stopSignal(); ++e) {
            event_ = e;
            if (o_.activity) {
                if (!inActivity()) {
                    nextActivity_ = o_.activity;
                    probe();
                }
            } else if (e > 0 && e % every == 0) {
                probe();
            }
            recheck();
            if (r_.failure.empty()) one();
            recheck();
            r_.events = e + 1;
        }
        // The game it leaves can still be played.
        if (r_.failure.empty() && !o_.activity && !plat::stopSignal()) probe();
        recheck();
        r_.memoryAtEndKb = residentNowKb();
        r_.frames = s_.frames();
        r_.scenes = s_.trace().scenesStarted();
        r_.peakMemoryKb = residentPeakKb();
    }

private:
    eng::Engine& engine() { return s_.engine(); }

    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    // Both ends can come up: between(0, 1) tosses a coin, and between(0, 2) is 0 one time in
    // three.
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    eng::Vec2 anywhere() {
        // Braces work out x before y, so the two draws keep their order.
        return {static_cast<float>(uniform(0, kDesignW)), static_cast<float>(uniform(0, kDesignH))};
    }

    void fail(const std::string& why) {
        // A run being stopped plays no more frames: what it then finds undone is no fault.
        if (!r_.failure.empty() || plat::stopSignal()) return;
        r_.failure = why;
        r_.failedAt = event_;
    }

    // One frame at a time, so that every check sees every frame.
    void step(long long frames) {
        for (long long i = 0; i < frames && r_.failure.empty(); ++i) {
            s_.step();
            watch();
        }
    }
    void wait(double seconds) { step(framesFor(seconds)); }

    // Has to follow whatever moves the game on, since it notices a new scene only by comparing the
    // count of scenes with the last one it saw.
    void watch() {
        const bool on = engine().events().isEnabled();
        // Time in the background or paused does not count as input being off. It does not clear
        // the count either; only input that is on again does.
        if (!on && !away_ && !engine().director().isPaused()) {
            ++offFrames_;
            const double off = static_cast<double>(offFrames_) * kFrame;
            r_.longestInputOff = std::max(r_.longestInputOff, off);
            if (off > kMaxInputOffSeconds)
                fail("input has been off for " + std::to_string(static_cast<int>(off)) + " s in " + scene());
        } else if (on) {
            offFrames_ = 0;
        }
        r_.peakNodes = std::max(r_.peakNodes, eng::Node::liveCount());
        if (s_.trace().scenesStarted() != seenScenes_) {
            seenScenes_ = s_.trace().scenesStarted();
            // The census has to wait: during the fade the old scene is still alive and its nodes
            // would look like a leak.
            pendingCensus_ = true;
            const std::string& name = scene();
            int k = 0;
            // sscanf returns 1 as soon as the number is read, whether or not the underscore
            // follows, so "View7" and "View7_" both count as activity 7. Other screens leave k at
            // 0.
            if (std::sscanf(name.c_str(), "View%d_", &k) == 1) r_.activities.insert(k);
            // Each start of a scene of the chosen activity is a round, the first included. The
            // memory is read once, at the hundredth, when the growth of the first rounds is over
            // with and a later rise says more.
            if (o_.activity && k == o_.activity && ++r_.rounds == 100) r_.memoryAfter100Kb = residentNowKb();
        }
        // Once a replacement's fade is over and the old scene gone, nothing of it may be left.
        if (pendingCensus_ && !engine().director().isInTransition()) {
            // Cleared before the check, so that each change of scene is counted once.
            pendingCensus_ = false;
            checkCensus();
        }
    }

    const std::string& scene() { return s_.trace().sceneName(); }
    // The underscore belongs to the match: without it activity 1 would also be found in "View12_".
    bool inActivity() { return scene().rfind("View" + std::to_string(o_.activity) + "_", 0) == 0; }

    Census census() {
        Census c;
        c.nodes = eng::Node::liveCount();
        const eng::Scene* running = engine().director().getRunningScene();
        // Without a running scene every live node counts as outside.
        c.outside = c.nodes - (running ? treeSize(*running) : 0);
        const eng::EngineCounts held = engine().counts();
        c.actions = held.actions;
        c.timers = held.schedules;
        c.listeners = held.listeners;
        return c;
    }

    // Waits for a fade to end, but for 240 frames at most, so a fade that hangs does not hang the
    // run. It goes through step(), so the checks go on meanwhile.
    void settled() {
        for (int i = 0; i < 240 && engine().director().isInTransition(); ++i) step(1);
    }

    // Nodes: none alive outside the running scene beyond those of the first settled screen.
    // Actions, schedules and listeners: within reach of what a fresh scene of the same name had;
    // rounds differ, so some slack, but a leak grows without end and soon passes it.
    // The tables are only judged over once the scene has been left alone (see recheck).
    void checkCensus() {
        const Census c = census();
        if (c.outside > r_.liveNodesAtStart)
            fail(std::to_string(c.outside - r_.liveNodesAtStart) + " nodes alive outside the running scene " + scene());
        if (fresh_.emplace(scene(), c).second) return;
        if (!countsOver(c).empty()) recheck_ = true;
    }

    // Empty when the tables are within reach of a fresh scene's of the same name.
    std::string countsOver(const Census& c) {
        const auto f = fresh_.find(scene());
        if (f == fresh_.end()) return {};
        auto over = [](size_t now, size_t first) { return now > first * 2 + 32; };
        auto says = [&](size_t now, size_t first, const char* what) {
            return std::to_string(now) + " " + what + " in " + scene() + ", a fresh one had " + std::to_string(first);
        };
        if (over(c.actions, f->second.actions)) return says(c.actions, f->second.actions, "actions");
        if (over(c.timers, f->second.timers)) return says(c.timers, f->second.timers, "schedules");
        if (over(c.listeners, f->second.listeners)) return says(c.listeners, f->second.listeners, "listeners");
        return {};
    }

    // Taps that land while a scene fades in start feedback of their own (four of them, thirty-odd
    // actions) that is over within a couple of seconds. So a count found over the mark is looked
    // at again while the monkey leaves the scene alone: one that drains was play, one that stays
    // over is a leak. A scene that ends meanwhile is judged afresh when the next one settles.
    void recheck() {
        while (recheck_ && r_.failure.empty()) {
            recheck_ = false;
            const long long scenes = seenScenes_;
            std::string why = countsOver(census());
            for (long long i = 0; i < framesFor(kSettleSeconds) && !why.empty() && r_.failure.empty(); ++i) {
                step(1);
                if (seenScenes_ != scenes) {
                    why.clear();
                    break;
                }
                why = countsOver(census());
            }
            if (!why.empty()) fail(why + ", and still " + std::to_string(static_cast<int>(kSettleSeconds)) +
                                   " s later");
        }
    }

    // The session's touches do not pass through step(), so watch() is called here by hand.
    void tap(eng::Vec2 at) {
        s_.tap(at);
        watch();
    }

    // A pick of 35 is not below the 30 of TapBox, becomes 5, and is below the 12 of TapAnywhere,
    // which is chosen.
    Kind draw() {
        int pick = between(0, kMixTotal - 1);
        for (const auto& m : kMix) {
            if (pick < m.weight) return m.kind;
            pick -= m.weight;
        }
        // The loop returns before this, as pick is below the sum of the weights.
        return kMix[0].kind;
    }

    void one() {
        Kind kind = draw();
        // Staying in an activity: the ways out are left to the taps that find them.
        while (o_.activity && (kind == Kind::Back || kind == Kind::Away || kind == Kind::WaitMinutes)) kind = draw();
        switch (kind) {
            case Kind::TapBox: {
                std::vector<eng::Rect> boxes;
                if (const eng::Scene* sc = engine().director().getRunningScene()) boxesOf(*sc, boxes);
                // With nothing to aim at the event still becomes a tap, so no event is lost.
                if (boxes.empty()) return tap(anywhere());
                const eng::Rect b = boxes[static_cast<size_t>(between(0, static_cast<int>(boxes.size()) - 1))];
                // The box is not cut at the screen's edge, so a tap on a node that hangs over it
                // may land outside.
                return tap({static_cast<float>(uniform(b.minX(), b.maxX())), static_cast<float>(uniform(b.minY(), b.maxY()))});
            }
            case Kind::TapAnywhere: return tap(anywhere());
            case Kind::TapFarOff: {
                // The exponent is drawn evenly, so every size from a thousand up to 1e38 gets its
                // turn. 38 is the highest whole power of ten that a float can hold.
                const float far = static_cast<float>(std::pow(10.0, uniform(3, 38))) * (between(0, 1) ? 1.f : -1.f);
                return tap(between(0, 1) ? eng::Vec2{far, static_cast<float>(uniform(0, kDesignH))}
                                         : eng::Vec2{static_cast<float>(uniform(0, kDesignW)), far});
            }
            case Kind::Drag: {
                const eng::Vec2 from = anywhere(), to = anywhere();
                s_.down(from);
                watch();
                const long long n = between(1, 40);
                for (long long i = 1; i <= n && r_.failure.empty(); ++i) {
                    // Even steps along the line: with n of 4 the finger moves by quarters, and the
                    // last move ends at the target, where it is lifted.
                    s_.move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(n)));
                    watch();
                }
                s_.up(to);
                return watch();
            }
            case Kind::Press: {
                eng::Vec2 at = anywhere();
                s_.down(at);
                watch();
                // A finger held down that trembles: up to 8 small moves, each from where the last
                // one ended, with a rest of 1 to 20 frames after about one in three.
                for (int i = between(0, 8); i > 0 && r_.failure.empty(); --i) {
                    at = at + eng::Vec2{static_cast<float>(uniform(-30, 30)), static_cast<float>(uniform(-30, 30))};
                    s_.move(at);
                    watch();
                    if (between(0, 2) == 0) step(between(1, 20));
                }
                // Lifted even if the loop stopped at a failure, so no touch is left down.
                s_.up(at);
                return watch();
            }
            // A release or a move for which this event has put no finger down.
            case Kind::StrayUp:
                if (between(0, 1)) s_.up(anywhere());
                else s_.move(anywhere());
                return watch();
            case Kind::Back: s_.key(eng::KeyCode::Back); return watch();
            case Kind::Key: {
                static constexpr eng::KeyCode keys[] = {eng::KeyCode::Space, eng::KeyCode::Enter, eng::KeyCode::A,
                                                        eng::KeyCode::Num0, eng::KeyCode::Left, eng::KeyCode::Tab};
                // The 5 is the last index of keys, to be raised when a key is added.
                s_.key(keys[between(0, 5)]);
                return watch();
            }
            case Kind::Away:
                // Set before the game goes to the background and cleared after it is back, so that
                // watch() does not count input being off in between.
                away_ = true;
                s_.background();
                step(between(1, 600));
                s_.foreground();
                away_ = false;
                return watch();
            case Kind::WaitFrames: return step(between(1, 30));
            case Kind::WaitSeconds: return wait(uniform(0.5, 8));
            // Ten seconds to two minutes, the short end likelier (even in time): the game left alone.
            case Kind::WaitMinutes: return wait(std::exp(uniform(std::log(10.0), std::log(120.0))));
        }
    }

    const eng::Sprite* showing(const std::string& file) {
        const eng::Scene* sc = engine().director().getRunningScene();
        return sc ? find(*sc, file) : nullptr;
    }
    // Looks at a child before what lies below it, and in order, so the first match in the tree
    // wins. Null if there is none.
    static const eng::Sprite* find(const eng::Node& n, const std::string& file) {
        for (const auto& c : n.getChildren()) {
            if (const auto* sp = dynamic_cast<const eng::Sprite*>(c.get()); sp && sp->getFileName() == file) return sp;
            if (const eng::Sprite* deeper = find(*c, file)) return deeper;
        }
        return nullptr;
    }
    static eng::Vec2 centre(const eng::Node& n) {
        const eng::Rect b = worldBox(n);
        return {b.midX(), b.midY()};
    }

    // From wherever the game is, the way a parent would go: back out of an activity, the play
    // button on the home screen, patience on the loading screen. Then the next activity in
    // turn, dragging the strip until its button shows.
    void probe() {
        const int k = nextActivity_;
        // Moved on before anything can return, so a probe that fails does not hold up the turn: 13
        // leads to 14, and 14 back to 1.
        nextActivity_ = nextActivity_ % 14 + 1;
        const std::string file = "LVL_level_" + std::to_string(k) + ".png";
        // A tap of the monkey's own may still be opening something: start again from wherever
        // that leads, a few times.
        for (int attempt = 0; attempt < 4 && r_.failure.empty(); ++attempt) {
            if (!reachLevelScreen()) return fail("the level screen could not be reached from " + scene());
            for (int tries = 0; tries < 16 && scene() == "LevelScreen"; ++tries) {
                const eng::Sprite* b = showing(file);
                if (!b) return fail("no level button " + std::to_string(k) + " on the level screen");
                const eng::Vec2 c = centre(*b);
                if (c.x > 150 && c.x < kDesignW - 150) break;
                // Half the drag lies on each side of the middle, which keeps both ends on the
                // screen. For a button at 1500 the distance 988 is cut to 600, and the finger goes
                // from 812 to 212; one at 900 needs 388, from 706 to 318.
                const float d = std::clamp(c.x - kDesignW / 2, -600.0f, 600.0f);
                s_.drag({kDesignW / 2 + d / 2, c.y}, {kDesignW / 2 - d / 2, c.y}, 0.5);
                wait(1.5);
            }
            // Looked up afresh, because the scene may have changed while the strip was dragged,
            // and the button found before would be gone with it.
            const eng::Sprite* b = scene() == "LevelScreen" ? showing(file) : nullptr;
            if (!b) continue;
            const long long before = s_.trace().scenesStarted();
            tap(centre(*b));
            for (int i = 0; i < 180 && s_.trace().scenesStarted() == before && r_.failure.empty(); ++i) step(1);
            if (s_.trace().scenesStarted() != before) {
                settled();
                // The name must be exact or go on with an underscore, so "View12_" does not pass
                // for activity 1.
                if (scene() != "View" + std::to_string(k) && scene().rfind("View" + std::to_string(k) + "_", 0) != 0)
                    return fail("level button " + std::to_string(k) + " opened " + scene());
                wait(3.5);  // the activity's entrance, then the monkey plays on from there
                return;
            }
            wait(2.5);  // the level screen ignores a tap right after a selection: try again
        }
        if (r_.failure.empty()) fail("activity " + std::to_string(k) + " did not open from the level screen");
    }

    // Looks at the scene's name on every turn and takes one step towards the level screen from
    // there, so it does not matter where it starts or whether a tap leads elsewhere on the way.
    // After 40 turns, or at a failure, it gives up.
    bool reachLevelScreen() {
        for (int tries = 0; tries < 40 && r_.failure.empty(); ++tries) {
            settled();
            // A copy, as the name held by the trace changes when a new scene starts.
            const std::string name = scene();
            if (name == "LevelScreen") {
                wait(3.2);  // the strip's opening glide, during which level taps are ignored
                // Asked again after the wait, in which an earlier tap may have opened something;
                // if so, the next turn starts from there.
                if (scene() == "LevelScreen" && !engine().director().isInTransition()) return true;
                continue;
            }
            if (name == "HomeScreen") {
                if (const eng::Sprite* play = showing("MS_Play.png")) tap(centre(*play));
                wait(2);
            } else if (name == "LoadingScreen") {
                wait(2);
            } else {
                // Any other scene is taken for an activity, which the back key leaves.
                s_.key(eng::KeyCode::Back);
                watch();
                wait(1.5);
            }
        }
        return false;
    }

    Session& s_;
    const MonkeyOptions& o_;
    MonkeyReport& r_;
    std::mt19937_64 rng_;
    long long event_ = 0;
    long long offFrames_ = 0;
    bool away_ = false;
    long long seenScenes_ = 0;
    bool pendingCensus_ = false;
    bool recheck_ = false;
    int nextActivity_ = 1;
    // The first census taken under each scene name, by which later ones are judged.
    std::map<std::string, Census> fresh_;
};

}  // namespace

MonkeyReport monkey(Session& session, const MonkeyOptions& options) {
    MonkeyReport report;
    Monkey(session, options, report).run();
    return report;
}

// Needs the same options as the run, since the seed and the chosen activity are not in the report.
std::string describe(const MonkeyReport& r, const MonkeyOptions& o) {
    std::string reached;
    for (int k : r.activities) reached += " " + std::to_string(k);
    char text[1024];
    std::snprintf(text, sizeof text,
                  "monkey: seed %llu, %lld events, %.2f virtual hours, %lld scenes\n"
                  "monkey: activities reached %zu of 14:%s\n"
                  "monkey: peak live nodes %zu (%zu outside the running scene), longest input off %.2f s\n"
                  "monkey: peak memory %.1f MB\n",
                  static_cast<unsigned long long>(o.seed), r.events, static_cast<double>(r.frames) * kFrame / 3600,
                  r.scenes, r.activities.size(), reached.empty() ? " none" : reached.c_str(), r.peakNodes, r.liveNodesAtStart,
                  r.longestInputOff, static_cast<double>(r.peakMemoryKb) / 1024);
    std::string out = text;
    if (o.activity) {
        const double before = static_cast<double>(r.memoryAfter100Kb) / 1024, after = static_cast<double>(r.memoryAtEndKb) / 1024;
        std::snprintf(text, sizeof text,
                      "monkey: %lld rounds of activity %d; resident %.1f MB after 100 rounds, %.1f MB at the end (%+.1f%%)\n",
                      r.rounds, o.activity, before, after, before > 0 ? (after / before - 1) * 100 : 0.0);
        out += text;
    }
    if (!r.failure.empty())
        out += "monkey: FAILED at event " + std::to_string(r.failedAt) + ": " + r.failure +
               " (replay: --monkey " + std::to_string(r.failedAt + 1) + " --seed " + std::to_string(o.seed) + ")\n";
    return out;
}

}  // namespace drv
