#pragma once
// The root of a scene graph. The game's scenes hold one layer each.

#include "eng/Layer.h"

namespace eng {

class Scene : public Node {
public:
    Scene();
    static std::unique_ptr<Scene> create() { return createNode<Scene>(); }
    // A scene holding one layer; null when the layer is (its creation failed).
    template <class L>
    static std::unique_ptr<Scene> createWith(std::unique_ptr<L> layer) {
        if (!layer) return nullptr;
        auto scene = create();
        scene->addChild(std::move(layer));
        return scene;
    }
    bool init() override;
    const char* typeName() const override { return "Scene"; }
};

}  // namespace eng
