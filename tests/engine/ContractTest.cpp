// The engine's contracts speak up in the Debug and sanitizer builds: a broken rule stops the
// program with a line that names it. Release builds compile the checks out.

#include <gtest/gtest.h>

#include "Harness.h"
#include "eng/Layer.h"

using namespace eng;

namespace {

#if defined(ZUVA_ASSERTIONS)

// Adds a sibling while its parent draws it, or takes itself away.
class ChangesTheTreeWhileDrawn : public Node {
public:
    bool remove = false;
    void draw(DrawContext&) override {
        if (remove) removeFromParent();
        else getParent()->addChild(Node::create());
    }
};

TEST(ContractDeathTest, TheEngineIsReachedWhenThereIsNone) {
    EXPECT_DEATH(Engine::current(), "contract broken: Engine::current\\(\\) with no engine");
}

TEST(ContractDeathTest, TheChildListOfANodeBeingDrawnHoldsStill) {
    for (const bool remove : {false, true}) {
        EXPECT_DEATH(
            {
                test::Harness h;
                auto* layer = h.launch(Layer::create());
                layer->addChild(createNode<ChangesTheTreeWhileDrawn>())->remove = remove;
                h.frame();
            },
            remove ? "contract broken: removeFromParent while the parent's children are being walked"
                   : "contract broken: addChild on a node whose children are being walked")
            << (remove ? "remove" : "add");
    }
}

#else

TEST(ContractDeathTest, ChecksAreCompiledOutOfThisBuild) { GTEST_SKIP() << "assertions are on in Debug and sanitizer builds"; }

#endif

}  // namespace
