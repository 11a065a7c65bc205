/*
 * Keeps the scene tree: a parent owns its children, while each child holds a plain pointer back.
 * Entering, leaving and drawing travel from a node down through its children, and transforms are
 * composed along the same parent chain. While such a walk runs, a counter on the node makes adding
 * to or removing from its child list a refused operation. Actions and timers are not kept here but
 * passed to the current engine's managers, and a removed node is handed to the engine as well.
 */
#include "eng/Node.h"

#include <algorithm>
#include <cmath>

#include "EngineInternals.h"
#include "eng/Assert.h"
#include "eng/Engine.h"
#include "eng/Renderer.h"
#include "eng/Scene.h"

namespace eng {

namespace {
// One counter serves all nodes, so a child that is removed and added again gets a higher number
// and sorts after its siblings of equal z.
uint64_t nextArrival = 1;
}

Node::Node() : self_(std::make_shared<Node*>(this)) { ++live_; }

Node::~Node() {
    --live_;
    // Whatever still refers to this node (actions, schedules, listeners, game members through
    // a NodeRef) now sees null. Children go with their parent.
    *self_ = nullptr;
    // The children are destroyed after this body ends, so they must not be left pointing at a
    // parent that is already going away.
    for (auto& child : children_) child->parent_ = nullptr;
}

std::unique_ptr<Node> Node::create() { return createNode<Node>(); }

Affine Node::getNodeToParentTransform() const {
    const double rad = static_cast<double>(rotation_) * kPi / 180.0;
    const float cs = static_cast<float>(std::cos(rad));
    const float sn = static_cast<float>(std::sin(rad));
    Affine t;
    // Scale first, then rotate clockwise (y is up, so clockwise maps x towards -y).
    t.a = cs * scaleX_;
    t.b = -sn * scaleX_;
    t.c = sn * scaleY_;
    t.d = cs * scaleY_;
    const Vec2 pivot{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    const Vec2 spun{t.a * pivot.x + t.c * pivot.y, t.b * pivot.x + t.d * pivot.y};
    Vec2 origin = position_ - spun;
    // Position normally places the anchor: at (100, 50) with size 40 by 20 and anchor (0.5, 0.5),
    // unturned and unscaled, the origin is (80, 40). With the anchor ignored it is (100, 50),
    // though rotation and scale still work about the anchor.
    if (ignoreAnchorForPosition_) origin += pivot;
    t.tx = origin.x;
    t.ty = origin.y;
    return t;
}

Affine Node::getNodeToWorldTransform() const {
    Affine t = getNodeToParentTransform();
    // Each ancestor multiplies from the left, so a point passes through the nearest parent first
    // and the root last.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

// The box is in the parent's space and covers this node's own content size, not its children.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

namespace {

// Marks a node's child list as being walked for as long as the loop runs.
class Walk {
public:
    // A count rather than a flag: when one walk ends inside another on the same node, the outer
    // one still guards the list.
    explicit Walk(int& walks) : walks_(walks) { ++walks_; }
    ~Walk() { --walks_; }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

private:
    int& walks_;
};

}  // namespace

void Node::attachChild(std::unique_ptr<Node> child, int z) {
    if (!ZUVA_GUARD(walks_ == 0, "addChild on a node whose children are being walked (drawn, entered or left): "
                                 "add it from an action, a schedule or a listener")) {
        // Refused: the child lives to the end of the frame, as the caller may still hold it.
        if (Engine::hasCurrent()) internals(Engine::current()).retire(std::move(child));
        return;
    }
    child->parent_ = this;
    child->z_ = z;
    child->arrival_ = nextArrival++;
    Node* raw = child.get();
    children_.push_back(std::move(child));
    childrenSorted_ = false;
    // Entering comes last, when the child is already linked and can reach its parent and scene.
    // Under a node that is not running, it waits for that node's onEnter.
    if (running_) raw->onEnter();
}

void Node::setLocalZOrder(int z) {
    z_ = z;
    if (parent_) parent_->childrenSorted_ = false;
}

void Node::sortChildren() const {
    if (childrenSorted_) return;
    // Arrival breaks ties: z values 0, 0, -1 with arrivals 5, 6, 7 end up in the order 7, 5, 6.
    std::stable_sort(children_.begin(), children_.end(), [](const auto& l, const auto& r) {
        return l->z_ != r->z_ ? l->z_ < r->z_ : l->arrival_ < r->arrival_;
    });
    childrenSorted_ = true;
}

const std::vector<std::unique_ptr<Node>>& Node::getChildren() const {
    sortChildren();
    return children_;
}

// With duplicate tags the first child in drawing order wins.
Node* Node::getChildByTag(int tag) const {
    for (const auto& c : getChildren())
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

void Node::removeFromParent() {
    if (!parent_) return;
    Node* parent = parent_;
    if (!ZUVA_GUARD(parent->walks_ == 0, "removeFromParent while the parent's children are being walked (drawn, "
                                         "entered or left): remove it from an action, a schedule or a listener"))
        return;
    auto it = std::find_if(parent->children_.begin(), parent->children_.end(),
                           [this](const auto& c) { return c.get() == this; });
    if (it == parent->children_.end()) return;
    // Ownership is taken before the erase, which would otherwise destroy the node while this
    // method is still running on it.
    std::unique_ptr<Node> self = std::move(*it);
    parent->children_.erase(it);
    parent_ = nullptr;
    if (running_) onExit();
    // Stop what it was doing now; the node itself lives on until the end of the frame, in
    // case the code that removed it is still running on it.
    if (Engine::hasCurrent()) {
        Engine& e = Engine::current();
        stopAllActions();
        internals(e).scheduler.unscheduleAll(this);
        internals(e).retire(std::move(self));
    }
}

void Node::removeAllChildren() {
    while (!children_.empty()) children_.back()->removeFromParent();
}

// Gives null when the topmost node is not a Scene, as in a detached branch.
Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::onEnter() {
    // Set before the walk, so a child added afterwards is entered by attachChild, and one added
    // earlier by the loop below.
    running_ = true;
    const Walk walk(walks_);
    for (auto& c : children_) c->onEnter();
}

void Node::onExit() {
    running_ = false;
    const Walk walk(walks_);
    for (auto& c : children_) c->onExit();
}

Action* Node::runAction(std::unique_ptr<Action> action) {
    if (!action) return nullptr;
    return internals(Engine::current()).actions.add(std::move(action), this);
}

void Node::stopAllActions() { internals(Engine::current()).actions.removeAll(this); }
void Node::stopAction(Action* action) { internals(Engine::current()).actions.remove(action); }
void Node::stopActionByTag(int tag) { internals(Engine::current()).actions.removeByTag(this, tag); }

void Node::scheduleOnce(std::function<void()> fn, double delay, const std::string& key) {
    internals(Engine::current()).scheduler.scheduleOnce(this, std::move(fn), delay, key);
}
void Node::schedule(std::function<void()> fn, double interval, const std::string& key) {
    internals(Engine::current()).scheduler.schedule(this, std::move(fn), interval, key);
}
void Node::unschedule(const std::string& key) { internals(Engine::current()).scheduler.unschedule(this, key); }
void Node::unscheduleAllCallbacks() { internals(Engine::current()).scheduler.unscheduleAll(this); }
bool Node::isScheduled(const std::string& key) const {
    return internals(Engine::current()).scheduler.isScheduled(this, key);
}
void Node::scheduleUpdate() { internals(Engine::current()).scheduler.scheduleUpdate(this); }
void Node::unscheduleUpdate() { internals(Engine::current()).scheduler.unscheduleUpdate(this); }

void Node::visit(Renderer& renderer, const Affine& parentWorld) {
    if (!visible_) return;
    sortChildren();
    const Affine world = parentWorld * getNodeToParentTransform();
    // Children with z -2 and -1 are drawn behind this node, those with 0 and 3 in front.
    visitChildren(renderer, world, true);
    DrawContext ctx{renderer, world};
    draw(ctx);
    visitChildren(renderer, world, false);
}

// Runs twice per visit, once for each sign of z, so an override takes effect in both passes.
void Node::visitChildren(Renderer& renderer, const Affine& world, bool negative) {
    const Walk walk(walks_);
    for (auto& c : children_) {
        if ((c->z_ < 0) == negative) c->visit(renderer, world);
    }
}

}  // namespace eng
