#pragma once
// The scene dump: every node of a scene graph as one flat JSON array, parents before their
// children and siblings in drawing order, each with what a script needs to find it and aim at it.

#include <string>

#include "eng/Node.h"
#include "eng/Scene.h"

namespace drv {

// The JSON array of nodes under (and including) `root`. The letters of a label are not listed;
// the label's "text" holds them.
std::string dumpNodes(const eng::Node& root);

// The node's content rectangle in design (window) coordinates, every parent's transform applied.
eng::Rect worldBox(const eng::Node& node);

// The class a node was made as, without namespaces ("HomeScreen", "Sprite").
std::string className(const eng::Node& node);

}  // namespace drv
