// Play without a pointer: every screen and every activity by the keys alone (Tab and Enter),
// and by one switch (Space alone, the focus scanning by itself); a key's press is the tap a
// finger would make at the focused thing's centre, in the same frame.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Harness.h"
#include "SharedState.h"
#include "app/Activities.h"
#include "app/Globals.h"
#include "app/KeyFocus.h"
#include "app/Screens.h"
#include "eng/Label.h"
#include "eng/Sprite.h"
#include "frame/ActivityAnswer.h"

namespace test {
namespace {

using eng::KeyCode;

KeyFocus* findFocus(eng::Node& root) {
    for (const auto& child : root.getChildren()) {
        if (auto* f = dynamic_cast<KeyFocus*>(child.get())) return f;
        if (auto* f = findFocus(*child)) return f;
    }
    return nullptr;
}

eng::Vec2 centre(const eng::Node& node) {
    const eng::Rect box = node.getBoundingBox();
    return node.getParent()->convertToWorldSpace({box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2});
}

// What a player, a parent or a recording would notice of a run: the sounds and when, the
// scenes, the input switch frame by frame, and the running scene's nodes as they end up.
std::string snapshot(const eng::Node& n) {
    std::ostringstream out;
    const auto round = [](float v) { return std::lround(v * 100); };
    out << n.typeName() << ' ' << round(n.getPositionX()) << ',' << round(n.getPositionY()) << ' '
        << round(n.getScaleX()) << ',' << round(n.getScaleY()) << ' ' << round(n.getRotation()) << ' '
        << int(n.getOpacity()) << ' ' << int(n.getColor().r) << ',' << int(n.getColor().g) << ','
        << int(n.getColor().b) << ' ' << n.isVisible() << ' ' << n.getNumberOfRunningActions() << ' ' << n.getTag();
    if (const auto* s = dynamic_cast<const eng::Sprite*>(&n)) out << ' ' << s->getFileName();
    if (const auto* l = dynamic_cast<const eng::Label*>(&n)) out << ' ' << l->getString();
    out << '\n';
    for (const auto& child : n.getChildren()) out << snapshot(*child);
    return out.str();
}

eng::Sprite* spriteOf(eng::Node& root, const std::string& file) {
    for (const auto& child : root.getChildren()) {
        if (auto* s = dynamic_cast<eng::Sprite*>(child.get()); s && s->getFileName() == file) return s;
        if (auto* s = spriteOf(*child, file)) return s;
    }
    return nullptr;
}


class KeyPlay : public ::testing::Test {
protected:
    KeyPlay() {
        // As launch leaves them on a landscape screen.
        KRO_isIphone5 = true;
        KRO_I5_Width = 44;
        fresh(7);
    }

    // A new engine, its draws seeded; the shared state back as the case found it.
    void fresh(uint64_t seed) {
        start_.restore();
        h.reset();
        h = std::make_unique<Harness>();
        h->engine.setRandom(std::make_unique<eng::Random>(seed));
    }

    eng::Node& layer() { return *h->engine.director().getRunningScene()->getChildren().front(); }
    KeyFocus* focus() { return findFocus(layer()); }
    const ActivityAnswer* answering() { return dynamic_cast<const ActivityAnswer*>(&layer()); }
    std::string scene() const { return h->sceneName(); }
    bool inputOn() { return h->engine.events().isEnabled(); }

    // A key, once the game hears keys again (a round that locks input drops them all).
    void press(KeyCode key) {
        for (int i = 0; i < 600 && !inputOn(); ++i) h->frame();
        h->key(key);
    }
    // Tab until the focus is on the node; whether it got there.
    bool tabTo(const eng::Node* node) {
        for (int i = 0; i < 40; ++i) {
            if (focus() && focus()->focused() == node) return true;
            press(KeyCode::Tab);
        }
        return false;
    }
    // A move of the round by Tab and Enter: a tap, or a piece picked up and put down.
    void make(const AnswerMove& move) {
        ASSERT_TRUE(tabTo(move.from)) << scene() << ": the focus never reaches the move's piece";
        press(KeyCode::Enter);
        if (!move.to) return;
        ASSERT_EQ(focus()->held(), move.from) << scene();
        ASSERT_TRUE(tabTo(move.to)) << scene() << ": the focus never reaches the place";
        press(KeyCode::Enter);
    }

    SharedState start_;
    std::unique_ptr<Harness> h;
};

// Round after round, a wrong move is answered as wrong and the right ones finish the round,
// with Tab and Enter alone.
class KeyRounds : public KeyPlay, public ::testing::WithParamInterface<int> {};

TEST_P(KeyRounds, TabAndEnterPlayRoundAfterRoundRightAndWrong) {
    h->loader->width = 56;  // about a key as baked, so neighbouring keys never overlap
    h->loader->height = 50;
    h->show(createActivityScene(GetParam()));
    const std::string activity = scene();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(activity + " round " + std::to_string(round + 1));
        h->advance(5);  // the reveal
        ASSERT_NE(answering(), nullptr);
        const RoundAnswer first = answering()->answer();
        ASSERT_FALSE(first.wrong.empty());
        const size_t scenes = h->scenes.size();
        const size_t sounds = h->audio->effects.size();
        make(first.wrong.front());
        h->advance(2.5);
        EXPECT_GT(h->audio->effects.size(), sounds) << "the wrong move was not heard";
        ASSERT_EQ(h->scenes.size(), scenes) << "a wrong move finished the round";
        for (int move = 0; move < 4 && h->scenes.size() == scenes; ++move) {
            const RoundAnswer now = answering()->answer();
            ASSERT_TRUE(now.right.has_value());
            make(*now.right);
            h->advance(3);
        }
        ASSERT_GT(h->scenes.size(), scenes) << "the right moves did not finish the round";
        EXPECT_EQ(h->scenes.back(), activity);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryActivity, KeyRounds, ::testing::Range(1, 15),
                         [](const auto& level) { return "Level" + std::to_string(level.param); });

// The screens by keys, from their first frames: home's play button has the focus; the loading
// screen goes on by itself; the level strip's middle card has the focus, the arrows bring the
// next ones, and Tab reaches the home button; the panel's level button is reached like any.
TEST_F(KeyPlay, TheScreensAndThePanelByKeysAlone) {
    h->show(createHomeScene());
    for (int i = 0; i < 40 && scene() == "HomeScreen"; ++i) {
        press(KeyCode::Enter);
        h->advance(0.25);
    }
    ASSERT_EQ(scene(), "LoadingScreen");
    h->advance(6);
    ASSERT_EQ(scene(), "LevelScreen");
    // Still opening: the card in the middle has the focus, and pressing it waits for the strip.
    press(KeyCode::Right);
    press(KeyCode::Right);
    h->advance(3.5);
    for (int i = 0; i < 3; ++i) press(KeyCode::Right);
    h->advance(0.5);
    press(KeyCode::Enter);
    h->advance(2);
    EXPECT_EQ(WhichLevel, 4);
    ASSERT_EQ(scene(), "View4_SelectNumber");

    // The panel's level button, last in the order, leaves through the loading screen.
    auto* round = dynamic_cast<const ActivityAnswer*>(&layer());
    ASSERT_NE(round, nullptr);
    ASSERT_TRUE(tabTo(round->leaveButton()));
    press(KeyCode::Enter);
    EXPECT_EQ(scene(), "LoadingScreen");
    h->advance(6);
    ASSERT_EQ(scene(), "LevelScreen");
    h->advance(3.5);
    // Tab goes over the cards to the home button.
    for (int i = 0; i < 14; ++i) press(KeyCode::Tab);
    press(KeyCode::Enter);
    EXPECT_EQ(scene(), "HomeScreen");
}

// The ring shows once a key has been used, on this screen and the next, and goes at the next
// touch of a finger; the keys' own taps do not hide it.
TEST_F(KeyPlay, TheRingShowsAfterAKeyAndGoesAtATouch) {
    h->show(createActivityScene(3));
    h->advance(5);
    KeyFocus& f = *focus();
    EXPECT_FALSE(f.showing());
    press(KeyCode::Tab);
    EXPECT_TRUE(f.showing());
    press(KeyCode::Enter);  // a tap of its own
    EXPECT_TRUE(f.showing());
    h->advance(3);
    h->tap(5, 5);
    EXPECT_FALSE(focus()->showing());
    press(KeyCode::A);
    EXPECT_TRUE(focus()->showing());
}

// One switch: the focus scans by itself and Space alone plays from the home screen through a
// round of every activity (a wrong move, then the right ones), out by the panel's level button
// and on to the next activity. Two switches: Space moves, Enter presses.
class Switches : public KeyPlay {
protected:
    // Waits for the scan to come onto the node, and presses the switch there once the child
    // has seen it (a card the strip brings has reached the middle).
    bool pressOn(const eng::Node* node) {
        for (int i = 0; i < 60 * 120; ++i) {
            if (inputOn() && focus() && focus()->focused() == node) {
                h->advance(kLook);
                if (inputOn() && focus()->focused() == node) {
                    h->key(KeyCode::Space);
                    return true;
                }
            }
            h->frame();
        }
        return false;
    }
    static constexpr double kLook = 0.32;
    void make(const AnswerMove& move) {
        ASSERT_TRUE(pressOn(move.from)) << scene();
        if (move.to) {
            ASSERT_TRUE(pressOn(move.to)) << scene();
        }
    }
};

TEST_F(Switches, OneSwitchPlaysARoundOfEveryActivity) {
    switchAccess = {SwitchMode::OneSwitch, 0.4};
    h->loader->width = 56;
    h->loader->height = 50;
    h->show(createHomeScene());
    EXPECT_TRUE(focus()->showing());  // scanning shows the ring from the start
    while (scene() == "HomeScreen" && h->engine.gameTime() < 60) pressOn(spriteOf(layer(), "MS_Play.png"));
    for (int k = 1; k <= 14; ++k) {
        SCOPED_TRACE("activity " + std::to_string(k));
        for (int i = 0; i < 60 * 20 && scene() != "LevelScreen"; ++i) h->frame();
        ASSERT_EQ(scene(), "LevelScreen");
        h->advance(3.5);
        ASSERT_TRUE(pressOn(spriteOf(layer(), "LVL_level_" + std::to_string(k) + ".png")));
        h->advance(2);
        ASSERT_EQ(WhichLevel, k);
        const std::string activity = scene();
        ASSERT_NE(activity, "LevelScreen");
        h->advance(4);
        const size_t scenes = h->scenes.size();
        make(answering()->answer().wrong.front());
        h->advance(2.5);
        ASSERT_EQ(h->scenes.size(), scenes) << "a wrong move finished the round";
        for (int move = 0; move < 4 && h->scenes.size() == scenes; ++move) {
            make(*answering()->answer().right);
            h->advance(3);
        }
        ASSERT_GT(h->scenes.size(), scenes) << "the round did not finish";
        ASSERT_EQ(scene(), activity);
        ASSERT_TRUE(pressOn(answering()->leaveButton()));
        EXPECT_EQ(scene(), "LoadingScreen");
    }
}

TEST_F(Switches, TwoSwitchesSpaceMovesAndEnterPresses) {
    switchAccess = {SwitchMode::TwoSwitches, 1.5};
    h->show(createActivityScene(14));
    h->advance(5);
    const eng::Node* first = focus()->focused();
    h->key(KeyCode::Space);
    const eng::Node* second = focus()->focused();
    EXPECT_NE(second, first);
    h->advance(3);  // no scanning: the focus stays
    EXPECT_EQ(focus()->focused(), second);
    const size_t sounds = h->audio->effects.size();
    h->key(KeyCode::Enter);
    EXPECT_GT(h->audio->effects.size(), sounds);
}

// The arrows go to the nearest thing on the screen in their direction: on the letters, down
// from a key is the key below it, up from the top row the panel's level button; at an edge the
// focus stays.
TEST_F(KeyPlay, TheArrowsGoAcrossTheScreen) {
    h->loader->width = 56;
    h->loader->height = 50;
    h->show(createActivityScene(12));
    h->advance(2);
    auto key = [&](char c) { return spriteOf(layer(), "V1_Button_" + std::to_string(c - 'a') + ".png"); };
    const ActivityAnswer* round = answering();
    ASSERT_NE(round, nullptr);
    struct Move {
        KeyCode arrow;
        const eng::Node* to;
    };
    const Move moves[] = {{KeyCode::Right, key('b')}, {KeyCode::Down, key('j')}, {KeyCode::Down, key('s')},
                          {KeyCode::Down, key('s')},  {KeyCode::Left, key('r')}, {KeyCode::Left, key('r')},
                          {KeyCode::Up, key('i')},    {KeyCode::Up, key('a')},
                          {KeyCode::Up, round->leaveButton()}};
    ASSERT_EQ(focus()->focused(), key('a'));
    for (const Move& m : moves) {
        h->key(m.arrow);
        EXPECT_EQ(focus()->focused(), m.to);
    }
}

// A key's press is the tap a finger would make at the focused thing's centre in the same frame:
// the same sounds at the same times, the same scenes, input switched at the same frames, and
// every node of the scene the same afterwards. For each scene with things to press, the
// focused thing is pressed at a moment it answers (after `at` seconds, `tabs` steps on).
struct Press {
    const char* name;
    std::function<std::unique_ptr<eng::Scene>()> scene;
    double at;
    int tabs;
};

class KeyEqualsTap : public KeyPlay, public ::testing::WithParamInterface<int> {
protected:
    struct Run {
        std::string trace;
        eng::Vec2 from, to;
        bool drag = false;
    };
    // Shows the scene, waits, Tabs (or waits as many frames), then presses: by the key, or by a
    // touch at the points the key's run found.
    Run play(const Press& p, const Run* byKey, bool pressed = true) {
        fresh(11);
        h->loader->width = 56;
        h->loader->height = 50;
        h->show(p.scene());
        h->advance(p.at);
        Run run;
        for (int i = 0; i < p.tabs; ++i) byKey ? h->frame() : h->key(KeyCode::Tab);
        if (!pressed) {
            h->frame();
        } else if (!byKey) {
            const eng::Node* target = focus()->focused();
            run.from = run.to = centre(*target);
            h->key(KeyCode::Enter);
            if (const eng::Node* piece = focus()->held()) {
                // A piece to drag: the key picks it up, a second press puts it on the place.
                run.drag = true;
                run.from = centre(*piece);
                run.to = centre(*focus()->focused());
                h->key(KeyCode::Enter);
            }
        } else {
            if (byKey->drag) h->frame();
            h->engine.postTouch(eng::TouchPhase::Began, 0, byKey->from);
            if (byKey->drag) h->engine.postTouch(eng::TouchPhase::Moved, 0, byKey->to);
            h->engine.postTouch(eng::TouchPhase::Ended, 0, byKey->to);
            h->frame();
        }
        std::ostringstream trace;
        for (int i = 0; i < 240; ++i) {
            h->frame();
            trace << inputOn();
        }
        trace << '\n';
        for (const auto& e : h->audio->effects) trace << e.file << ' ' << e.id << ' ' << std::lround(e.at * 1000) << '\n';
        for (const auto& s : h->scenes) trace << s << '\n';
        trace << snapshot(*h->engine.director().getRunningScene());
        run.trace = trace.str();
        return run;
    }
};

TEST_P(KeyEqualsTap, AKeyPressTracesAsATapAtTheFocusedCentre) {
    const std::vector<Press> all{{"HomePlay", createHomeScene, 3, 0},
                                 {"HomeShare", createHomeScene, 3, 1},
                                 {"HomeSound", createHomeScene, 3, 2},
                                 {"LevelCard", createLevelScene, 4, 0},
                                 {"LevelHome", createLevelScene, 4, 14}};
    const int k = GetParam();
    const Press p = k < 0 ? all[static_cast<size_t>(-k - 1)]
                          : Press{"activity", [k] { return createActivityScene(k); }, 5, 1};
    const Run key = play(p, nullptr);
    const Run tap = play(p, &key);
    EXPECT_EQ(key.trace, tap.trace);
    EXPECT_NE(key.trace, play(p, nullptr, false).trace) << "the press changed nothing";
}

std::string pressName(const ::testing::TestParamInfo<int>& info) {
    const std::vector<std::string> screens{"HomePlay", "HomeShare", "HomeSound", "LevelCard", "LevelHome"};
    return info.param < 0 ? screens[static_cast<size_t>(-info.param - 1)] : "Level" + std::to_string(info.param);
}

INSTANTIATE_TEST_SUITE_P(EveryScene, KeyEqualsTap,
                         ::testing::Values(-1, -2, -3, -4, -5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14), pressName);

// The focus goes over the same places in every round: its order follows the screen, never the
// answer.
class FocusOrder : public KeyPlay, public ::testing::WithParamInterface<int> {};

TEST_P(FocusOrder, IsTheSameInEveryRoundWhateverTheAnswer) {
    std::set<std::vector<std::pair<long, long>>> orders;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        fresh(seed);
        h->show(createActivityScene(GetParam()));
        h->advance(5);
        std::vector<std::pair<long, long>> places;
        for (int i = 0; i < 40; ++i) {
            const eng::Vec2 at = centre(*focus()->focused());
            const std::pair<long, long> p{std::lround(at.x), std::lround(at.y)};
            if (!places.empty() && p == places.front()) break;
            places.push_back(p);
            h->key(KeyCode::Tab);
        }
        orders.insert(places);
    }
    EXPECT_EQ(orders.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(EveryActivity, FocusOrder, ::testing::Range(1, 15),
                         [](const auto& level) { return "Level" + std::to_string(level.param); });

}  // namespace
}  // namespace test
