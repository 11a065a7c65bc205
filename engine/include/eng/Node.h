#pragma once
// The scene graph's node: transform, colour, children, actions, schedules.
//
// Ownership: a parent owns its children (std::unique_ptr). Everything else (game members,
// actions, schedules, listeners) refers to a node without owning it; actions, schedules and
// listeners hold a NodeRef, which turns null when the node dies, so a freed node is never touched.
// Removed nodes are kept alive until the end of the frame, so code that is still running on
// them (a callback, a listener) finishes safely.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "eng/Math.h"

namespace eng {

class Action;
class Node;
class Renderer;
class Scene;

// A weak, non-owning reference to a node: null once the node has been destroyed.
class NodeRef {
public:
    NodeRef() = default;
    explicit NodeRef(std::shared_ptr<Node*> anchor) : anchor_(std::move(anchor)) {}
    Node* get() const { return anchor_ ? *anchor_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const NodeRef& o) const { return anchor_ == o.anchor_; }

private:
    std::shared_ptr<Node*> anchor_;
};

// What a node is drawn with: the renderer and the node's transform to world (design) space.
struct DrawContext {
    Renderer& renderer;
    Affine world;
};

inline constexpr int kDefaultTag = -1;

class Node {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static std::unique_ptr<Node> create();

    // Nodes alive in the process right now: what a leak check compares against a scene's tree.
    static size_t liveCount() { return live_; }

    // Second-stage construction, run by the factories; false means the node is unusable.
    virtual bool init() { return true; }

    // The node type as the driver's scene dump names it.
    virtual const char* typeName() const { return "Node"; }

    // --- geometry -------------------------------------------------------------------------
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    void setPositionX(float x) { position_.x = x; }
    void setPositionY(float y) { position_.y = y; }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Vec2 getAnchorPoint() const { return anchor_; }

    virtual void setContentSize(Size s) { contentSize_ = s; }
    Size getContentSize() const { return contentSize_; }

    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // The uniform scale; for a node scaled differently per axis this is the horizontal one.
    float getScale() const { return scaleX_; }

    // Degrees; positive turns clockwise.
    void setRotation(float degrees) { rotation_ = degrees; }
    float getRotation() const { return rotation_; }

    // The layer rule: the position is the lower-left corner, while scale and rotation still
    // pivot about the anchor point.
    void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchorForPosition_ = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }

    // The content rectangle through this node's own transform, as an axis-aligned box in the
    // parent's space. Children do not count.
    Rect getBoundingBox() const;

    Affine getNodeToParentTransform() const;
    Affine getNodeToWorldTransform() const;
    Affine getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 world) const { return getWorldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(Vec2 local) const { return getNodeToWorldTransform().apply(local); }

    // --- appearance -----------------------------------------------------------------------
    void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(Color3B c) { color_ = c; }
    Color3B getColor() const { return color_; }
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // The colour and opacity this node is drawn with.
    virtual Color4B getDisplayedColor() const { return {color_.r, color_.g, color_.b, opacity_}; }

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

    // --- hierarchy ------------------------------------------------------------------------
    // Takes ownership of the child and returns it, typed, for the caller to keep as a member.
    template <class T>
    T* addChild(std::unique_ptr<T> child, int z = 0) {
        T* raw = child.get();
        if (raw) attachChild(std::unique_ptr<Node>(std::move(child)), z);
        return raw;
    }
    // Detaches this node; it stops hearing input and running actions at once and is destroyed
    // at the end of the frame.
    void removeFromParent();
    void removeAllChildren();

    Node* getParent() const { return parent_; }
    // Children in drawing order (z, then the order they were added).
    const std::vector<std::unique_ptr<Node>>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getChildByTag(int tag) const;
    int getLocalZOrder() const { return z_; }
    void setLocalZOrder(int z);
    // The scene this node belongs to, or null while it is not in one.
    Scene* getScene() const;
    // In the running scene: only then do its actions step, its schedules fire and its
    // listeners hear input.
    bool isRunning() const { return running_; }

    // --- actions --------------------------------------------------------------------------
    Action* runAction(std::unique_ptr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    int getNumberOfRunningActions() const { return runningActions_; }

    // --- schedules ------------------------------------------------------------------------
    // One-shot: fires once, on the first frame at which at least `delay` seconds have passed.
    void scheduleOnce(std::function<void()> fn, double delay, const std::string& key);
    // Repeating: fires every `interval` seconds, the first time `interval` from now.
    void schedule(std::function<void()> fn, double interval, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    // Per-frame update(dt), for nodes that simulate (particles, scrolling).
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(double dt) { (void)dt; }

    // --- drawing --------------------------------------------------------------------------
    // Draws this node and its children in the contract's order: children with negative z,
    // then the node, then the others. Invisible nodes draw nothing, children included.
    void visit(Renderer& renderer, const Affine& parentWorld);
    virtual void draw(DrawContext& ctx) { (void)ctx; }

    NodeRef ref() const { return NodeRef(self_); }

protected:
    void attachChild(std::unique_ptr<Node> child, int z);
    void sortChildren() const;
    // Visits children in drawing order; the default visit() uses it.
    virtual void visitChildren(Renderer& renderer, const Affine& world, bool negative);

private:
    // Engine internals, behind the API: entering and leaving the running scene is the
    // director's, the count of running actions the action manager's.
    friend class ActionManager;
    friend class Director;
    virtual void onEnter();
    virtual void onExit();
    void adjustRunningActions(int delta) { runningActions_ += delta; }

    static inline size_t live_ = 0;
    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float rotation_ = 0;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool visible_ = true;
    bool ignoreAnchorForPosition_ = false;
    int tag_ = kDefaultTag;
    int z_ = 0;
    uint64_t arrival_ = 0;
    bool running_ = false;
    int runningActions_ = 0;
    Node* parent_ = nullptr;
    mutable std::vector<std::unique_ptr<Node>> children_;
    mutable bool childrenSorted_ = true;
    // Loops over children_ under way (drawing, entering, leaving): the list must hold still.
    int walks_ = 0;
    std::shared_ptr<Node*> self_;
};

// Allocates a node, runs its init() and returns it, or null (the node destroyed) when init fails.
template <class T, class... Args>
std::unique_ptr<T> createNode(Args&&... args) {
    auto node = std::make_unique<T>(std::forward<Args>(args)...);
    if (!node->init()) return nullptr;
    return node;
}

}  // namespace eng
