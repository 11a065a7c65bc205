#pragma once
// Finding a screen's pieces the way a player sees them: by picture, and where they are on screen.

#include <string>

#include "Harness.h"
#include "eng/Node.h"
#include "eng/Scene.h"
#include "eng/Sprite.h"

namespace probe {

inline eng::Node* layer(test::Harness& h) {
    eng::Scene* s = h.engine.director().getRunningScene();
    return s && s->getChildrenCount() > 0 ? s->getChildren().front().get() : nullptr;
}

// The first sprite under `root` (depth first) that shows `file`.
inline eng::Sprite* sprite(eng::Node* root, const std::string& file) {
    if (!root) return nullptr;
    for (const auto& child : root->getChildren()) {
        if (auto* s = dynamic_cast<eng::Sprite*>(child.get()); s && s->getFileName() == file) return s;
        if (auto* found = sprite(child.get(), file)) return found;
    }
    return nullptr;
}

inline eng::Sprite* sprite(test::Harness& h, const std::string& file) { return sprite(layer(h), file); }

// Where the middle of a node's box is on the screen (design coordinates).
inline eng::Vec2 centreOf(const eng::Node& node) {
    const eng::Rect box = node.getBoundingBox();
    const eng::Vec2 mid{box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
    return node.getParent()->convertToWorldSpace(mid);
}

inline void tapOn(test::Harness& h, const eng::Node& node) {
    const eng::Vec2 p = centreOf(node);
    h.tap(p.x, p.y);
}

}  // namespace probe
