// The engine's contracts speak up in the Debug and sanitizer builds: a broken rule stops the
// program with a line that names it. Release builds refuse what would be undefined.

#include <gtest/gtest.h>

#include <algorithm>

#include "Harness.h"
#include "eng/Layer.h"

using namespace eng;

namespace {

// Adds a sibling while its parent draws it, or takes itself away.
class ChangesTheTreeWhileDrawn : public Node {
public:
    bool remove = false;
    void draw(DrawContext&) override {
        if (remove) removeFromParent();
        else getParent()->addChild(Node::create());
    }
};

#if defined(ZUVA_ASSERTIONS)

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

// A release build keeps the guard where going on would be undefined: the change is refused with a
// log line, and the frame goes on with the tree as it was.
TEST(Contract, AReleaseBuildRefusesToChangeAChildListBeingDrawn) {
    for (const bool remove : {false, true}) {
        test::Harness h;
        auto* layer = h.launch(Layer::create());
        layer->addChild(createNode<ChangesTheTreeWhileDrawn>())->remove = remove;
        h.frame();
        h.frame();
        EXPECT_EQ(layer->getChildren().size(), 1u) << (remove ? "remove" : "add");
        const std::string said = remove ? "call refused: removeFromParent" : "call refused: addChild";
        EXPECT_EQ(std::count_if(h.logs.begin(), h.logs.end(),
                                [&](const std::string& l) { return l.find(said) != std::string::npos; }),
                  2);
    }
}

#endif

}  // namespace
