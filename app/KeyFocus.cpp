#include "app/KeyFocus.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "eng/Engine.h"
#include "eng/Renderer.h"

SwitchAccess switchAccess;
bool keysInUse = false;

namespace {

constexpr const char* kScan = "scan";
// The glow breathes in and out in this long, so that a still ring still catches the eye.
constexpr double kBreath = 1.6;
// A thing with no size yet (a button before it grows) is ringed as a small one would be.
constexpr float kLeastSide = 60;
constexpr float kCorner = 22;
constexpr int kCornerSteps = 8;
constexpr eng::Color4B kCoreColour{255, 214, 0, 255};
constexpr eng::Color4B kGlowColour{255, 250, 190, 255};
// A dark edge inside the ring keeps it seen on light pictures.
constexpr eng::Color4B kEdgeColour{20, 30, 90, 210};
// A piece that has been picked up: its ring stays while the focus goes over the places.
constexpr eng::Color4B kHeldColour{255, 120, 30, 255};

eng::Color4B withAlpha(eng::Color4B c, uint8_t a) { return {c.r, c.g, c.b, a}; }

// The outline of a rounded rectangle `out` units outside the box `b`.
std::vector<eng::Vec2> outline(const eng::Rect& b, float out) {
    const float r = std::max(0.0f, std::min({kCorner, b.size.width / 2, b.size.height / 2}) + out);
    const float inset = r - out;  // the corner circles' centres stand this far inside the box
    const std::array<eng::Vec2, 4> centres{{{b.origin.x + b.size.width - inset, b.origin.y + b.size.height - inset},
                                            {b.origin.x + inset, b.origin.y + b.size.height - inset},
                                            {b.origin.x + inset, b.origin.y + inset},
                                            {b.origin.x + b.size.width - inset, b.origin.y + inset}}};
    std::vector<eng::Vec2> points;
    for (int c = 0; c < 4; ++c) {
        for (int s = 0; s <= kCornerSteps; ++s) {
            const double angle = std::numbers::pi / 2 * (c + static_cast<double>(s) / kCornerSteps);
            points.push_back(centres[static_cast<size_t>(c)] +
                             eng::Vec2{r * static_cast<float>(std::cos(angle)), r * static_cast<float>(std::sin(angle))});
        }
    }
    return points;
}

// The band between two outlines, its colour going from one edge's to the other's.
void band(std::vector<eng::Vertex>& v, const eng::Rect& b, float from, eng::Color4B fromColour, float to,
          eng::Color4B toColour) {
    const std::vector<eng::Vec2> in = outline(b, from);
    const std::vector<eng::Vec2> out = outline(b, to);
    for (size_t i = 0; i < in.size(); ++i) {
        const size_t j = (i + 1) % in.size();
        const eng::Vertex a{in[i], fromColour, {}}, bb{out[i], toColour, {}}, c{out[j], toColour, {}}, d{in[j], fromColour, {}};
        for (const eng::Vertex* p : {&a, &bb, &c, &a, &c, &d}) v.push_back(*p);
    }
}

void ring(std::vector<eng::Vertex>& v, eng::Rect b, eng::Color4B core, uint8_t glow) {
    const eng::Vec2 mid{b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2};
    b.size.width = std::max(b.size.width, kLeastSide) + 2 * KeyFocus::kGap;
    b.size.height = std::max(b.size.height, kLeastSide) + 2 * KeyFocus::kGap;
    b.origin = {mid.x - b.size.width / 2, mid.y - b.size.height / 2};
    band(v, b, -4, withAlpha(kEdgeColour, 0), -1, kEdgeColour);
    band(v, b, -1, kEdgeColour, 0, core);
    band(v, b, 0, core, KeyFocus::kCore, core);
    band(v, b, KeyFocus::kCore, withAlpha(kGlowColour, glow), KeyFocus::kCore + KeyFocus::kGlow, withAlpha(kGlowColour, 0));
}

}  // namespace

std::unique_ptr<KeyFocus> KeyFocus::create(FocusSource source) {
    auto focus = eng::createNode<KeyFocus>();
    focus->source_ = std::move(source);
    return focus;
}

bool KeyFocus::init() {
    auto& events = eng::Engine::current().events();
    auto keys = eng::KeyListener::create();
    keys->onKeyPressed = [this](eng::KeyCode key) { pressed(key); };
    events.addListener(std::move(keys), this);
    // Hears every touch first and claims none: a finger's touch hides the ring.
    auto touches = eng::TouchListener::create();
    touches->onTouchBegan = [this](eng::Touch* touch) {
        touched(*touch);
        return false;
    };
    events.addListener(std::move(touches), this);
    scheduleUpdate();
    restartScan();
    return true;
}

std::vector<FocusItem> KeyFocus::current() const {
    std::vector<FocusItem> items = source_.items ? source_.items() : std::vector<FocusItem>{};
    const eng::Node* piece = held_.get();
    if (!piece) return items;
    for (const FocusItem& item : items) {
        if (item.node != piece) continue;
        std::vector<FocusItem> places;
        for (const eng::Node* place : item.places) places.push_back({place});
        places.push_back({piece});  // putting it back where it was
        return places;
    }
    return items;
}

int KeyFocus::indexOf(const std::vector<FocusItem>& items, const eng::Node* node) const {
    if (items.empty()) return -1;
    if (node) {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].node == node) return static_cast<int>(i);
        // The thing has gone from the order (a piece put in its place): its neighbour has it.
        return std::min(lastIndex_, static_cast<int>(items.size()) - 1);
    }
    const size_t start = source_.start ? source_.start() : 0;
    return static_cast<int>(std::min(start, items.size() - 1));
}

const eng::Node* KeyFocus::focused() const {
    const std::vector<FocusItem> items = current();
    const int i = indexOf(items, focus_.get());
    return i < 0 ? nullptr : items[static_cast<size_t>(i)].node;
}

bool KeyFocus::showing() const { return (keysInUse || switchAccess.mode == SwitchMode::OneSwitch) && focused(); }

void KeyFocus::focusOn(const eng::Node& node) {
    const std::vector<FocusItem> items = current();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].node != &node) continue;
        focus_ = node.ref();
        lastIndex_ = static_cast<int>(i);
    }
}

void KeyFocus::pressed(eng::KeyCode key) {
    using eng::KeyCode;
    // The wheel is the mouse's; the back key is the panel's.
    if (key == KeyCode::WheelBack || key == KeyCode::WheelForward) return;
    keysInUse = true;
    const bool twoSwitches = switchAccess.mode == SwitchMode::TwoSwitches;
    // Tab and the switches go round the order; the arrows across the screen.
    if (key == KeyCode::Tab || (twoSwitches && key == KeyCode::Space))
        step(1, true);
    else if (key == KeyCode::Right)
        go({1, 0});
    else if (key == KeyCode::Left)
        go({-1, 0});
    else if (key == KeyCode::Up)
        go({0, 1});
    else if (key == KeyCode::Down)
        go({0, -1});
    else if (key == KeyCode::Enter || (!twoSwitches && key == KeyCode::Space))
        press();
}

void KeyFocus::touched(const eng::Touch& touch) {
    if (touch.getId() == kKeyTouchId) return;
    keysInUse = false;
    focus_ = {};
    held_ = {};
}

void KeyFocus::step(int by, bool round) {
    const std::vector<FocusItem> items = current();
    const int from = indexOf(items, focus_.get());
    if (from < 0) return;
    const int n = static_cast<int>(items.size());
    moveTo(items, from, round ? ((from + by) % n + n) % n : std::clamp(from + by, 0, n - 1));
}

// A strip goes along its order with the left and right arrows, stopping at the ends (Tab
// reaches the rest). Elsewhere the nearest thing whose
// centre lies in the arrow's direction (within some 56 degrees of it), what lies off the
// line counting twice: Down from a key is the key below it, not the next in its row.
void KeyFocus::go(eng::Vec2 direction) {
    if (source_.arrowsAlong && !held_) {
        if (direction.x != 0) step(direction.x > 0 ? 1 : -1, false);
        return;
    }
    const std::vector<FocusItem> items = current();
    const int from = indexOf(items, focus_.get());
    if (from < 0) return;
    const eng::Vec2 here = centreOf(*items[static_cast<size_t>(from)].node);
    int best = from;
    float bestScore = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const eng::Vec2 v = centreOf(*items[i].node) - here;
        const float along = v.x * direction.x + v.y * direction.y;
        const float across = std::abs(v.x * direction.y - v.y * direction.x);
        if (along <= 0 || across > 1.5f * along) continue;
        const float score = along + 2 * across;
        if (best == from || score < bestScore) {
            best = static_cast<int>(i);
            bestScore = score;
        }
    }
    moveTo(items, from, best);
}

void KeyFocus::moveTo(const std::vector<FocusItem>& items, int from, int to) {
    const eng::Node& node = *items[static_cast<size_t>(to)].node;
    if (!held_ && source_.reach && !source_.reach(node)) {
        // Where the screen cannot go now, the focus stays; it is on the start at least.
        focus_ = items[static_cast<size_t>(from)].node->ref();
        lastIndex_ = from;
        return;
    }
    focus_ = node.ref();
    lastIndex_ = to;
}

void KeyFocus::press() {
    const std::vector<FocusItem> items = current();
    const int i = indexOf(items, focus_.get());
    if (i < 0) return;
    const FocusItem& item = items[static_cast<size_t>(i)];
    restartScan();
    if (const eng::Node* piece = held_.get()) {
        held_ = {};
        focus_ = piece->ref();
        if (item.node != piece) taps_.drag(centreOf(*piece), centreOf(*item.node));
        return;
    }
    lastIndex_ = i;
    if (!item.places.empty()) {
        held_ = item.node->ref();
        focus_ = item.places.front()->ref();
        return;
    }
    focus_ = item.node->ref();
    taps_.tap(centreOf(*item.node));
}

// After a press the scan starts its step again, so the child sees where the press went.
void KeyFocus::restartScan() {
    if (switchAccess.mode != SwitchMode::OneSwitch) return;
    unschedule(kScan);
    schedule([this] { step(1, true); }, switchAccess.scanStep, kScan);
}

eng::Rect KeyFocus::worldBox(const eng::Node& node) {
    const eng::Rect box = node.getBoundingBox();
    const eng::Node* parent = node.getParent();
    if (!parent) return box;
    const eng::Affine toWorld = parent->getNodeToWorldTransform();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const eng::Vec2 corner : {box.origin, box.origin + eng::Vec2{box.size.width, 0},
                                   box.origin + eng::Vec2{0, box.size.height},
                                   box.origin + eng::Vec2{box.size.width, box.size.height}}) {
        const eng::Vec2 p = toWorld.apply(corner);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

eng::Vec2 KeyFocus::centreOf(const eng::Node& node) {
    const eng::Rect box = worldBox(node);
    return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
}

void KeyFocus::update(double dt) { phase_ += dt; }

// Drawn in design space as it is: the ring keeps its shape in a squeezed layer.
void KeyFocus::draw(eng::DrawContext& ctx) {
    if (!showing()) return;
    const double breath = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * phase_ / kBreath);
    const auto glow = static_cast<uint8_t>(140 + 100 * breath);
    std::vector<eng::Vertex> v;
    if (const eng::Node* piece = held_.get()) ring(v, worldBox(*piece), kHeldColour, glow);
    ring(v, worldBox(*focused()), kCoreColour, glow);
    ctx.renderer.drawTriangles(nullptr, v, eng::BlendMode::Alpha);
}
