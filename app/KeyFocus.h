#pragma once
// Play without a pointer. Every screen and activity names the things a finger could press, in
// a reading order that fits the screen; one of them has the focus, which Tab moves along that
// order (round and round), the arrow keys to the nearest thing on the screen in their direction,
// and Enter or Space presses. A press is a tap at the focused thing's centre, posted as a
// touch, so every lock, busy flag and sound holds as for a finger; a piece to drag is picked up
// by a press, the focus then goes over the places it can be put, and a press there puts it down
// as a drag and release would. The game draws the focus as a soft glowing ring once a key has
// been used, and hides it at the next touch of a finger.
//
// One switch: with scanning on, the focus steps by itself and Space presses. Two switches:
// Space moves the focus and Enter presses.

#include <functional>
#include <memory>
#include <vector>

#include "app/KeyTaps.h"
#include "eng/Events.h"
#include "eng/Math.h"
#include "eng/Node.h"

// One thing the focus can be on.
struct FocusItem {
    const eng::Node* node = nullptr;
    // A piece to drag: the places it can be put down. Empty for a button to tap.
    std::vector<const eng::Node*> places{};
};

// What a scene offers the keys. The order of the items never depends on which one is right.
struct FocusSource {
    std::function<std::vector<FocusItem>()> items;
    // Where the focus starts, an index into the items; the first one if not given.
    std::function<size_t()> start = nullptr;
    // Asked before the focus moves onto a node: it may bring it into view, or refuse.
    std::function<bool(const eng::Node&)> reach = nullptr;
    // The left and right arrows go along the order (a strip of cards) instead of to the nearest
    // thing on the screen in their direction; up and down do nothing.
    bool arrowsAlong = false;
};

enum class SwitchMode { Keys, OneSwitch, TwoSwitches };

struct SwitchAccess {
    SwitchMode mode = SwitchMode::Keys;
    double scanStep = 1.5;  // seconds the focus rests on a thing while it scans
};

// The way the child plays, set at launch (the command line, the parent's settings).
extern SwitchAccess switchAccess;
// A key has been used since the last touch of a finger: the focus shows, on every screen.
extern bool keysInUse;

class KeyFocus : public eng::Node {
public:
    static std::unique_ptr<KeyFocus> create(FocusSource source);
    const char* typeName() const override { return "KeyFocus"; }
    bool init() override;

    // The thing a press would press now (a place, while a piece is held); null when there is none.
    const eng::Node* focused() const;
    // The piece picked up, waiting to be put down; null when none is.
    const eng::Node* held() const { return held_.get(); }
    // Whether the ring is drawn.
    bool showing() const;
    // The focus goes to `node` without a press (a screen that moved itself under the focus).
    void focusOn(const eng::Node& node);

    void update(double dt) override;
    void draw(eng::DrawContext& ctx) override;

    // The ring's gap around the focused thing's box, its width and its glow, in design units.
    static constexpr float kGap = 8;
    static constexpr float kCore = 9;
    static constexpr float kGlow = 22;

private:
    void pressed(eng::KeyCode key);
    void touched(const eng::Touch& touch);
    // The items as they stand, or the places and the piece itself while one is held.
    std::vector<FocusItem> current() const;
    int indexOf(const std::vector<FocusItem>& items, const eng::Node* node) const;
    void take();
    // By `by` items; round: past the last to the first and back.
    void step(int by, bool round);
    // To the nearest thing in a direction on the screen; none there, the focus stays.
    void go(eng::Vec2 direction);
    void moveTo(const std::vector<FocusItem>& items, int from, int to);
    void press();
    void restartScan();
    static eng::Vec2 centreOf(const eng::Node& node);
    static eng::Rect worldBox(const eng::Node& node);

    FocusSource source_;
    KeyTaps taps_{*this, "key tap"};
    eng::NodeRef focus_;  // empty until the first key, and again after a touch
    eng::NodeRef held_;
    int lastIndex_ = 0;  // where the focus was, for when its thing leaves the order
    double phase_ = 0;  // the glow's breath, in seconds
};
