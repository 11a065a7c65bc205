/*
 * Writes a tree of nodes as one JSON array, and gives other code the class name and the world box
 * of a node. dumpNodes() opens the array and walk() appends one object for each node it visits, a
 * parent before its children, so the nesting is told by id and parent alone. The ids are counted
 * anew in every dump and do not name a node from one dump to the next.
 */
#include "drv/Dump.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "drv/Json.h"
#include "eng/Label.h"
#include "eng/Sprite.h"

namespace drv {

namespace {

// The plain name comes from malloc and is freed here after being copied. If the name cannot be
// read, the mangled one is returned, so there is always some text.
std::string demangled(const char* mangled) {
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && plain ? plain : mangled;
    std::free(plain);
    return out;
}

std::string pair(float a, float b) { return "[" + formatNumber(a, 2) + "," + formatNumber(b, 2) + "]"; }

// next is shared by the whole walk. A root with two children, the first of which has a child,
// gives ids 0, 1, 2, 3 with parents null, 0, 1, 0. A negative parent marks the root.
void walk(const eng::Node& node, long long parent, long long& next, std::string& out) {
    const long long id = next++;
    JsonObject o;
    o.integer("id", id);
    if (parent < 0) o.null("parent");
    else o.integer("parent", parent);
    o.str("type", node.typeName());
    // Game classes (the screens, the activities, the panel) are named; engine classes are the type.
    const std::string full = demangled(typeid(node).name());
    if (full.rfind("eng::", 0) != 0) o.str("class", className(node));
    if (const auto* s = dynamic_cast<const eng::Sprite*>(&node)) o.str("image", s->getFileName());
    const auto* label = dynamic_cast<const eng::Label*>(&node);
    if (label) o.str("text", label->getString());
    o.integer("tag", node.getTag());
    o.integer("z", node.getLocalZOrder());
    o.raw("pos", pair(node.getPositionX(), node.getPositionY()));
    o.boolean("visible", node.isVisible());
    o.integer("opacity", node.getOpacity());
    const eng::Color3B c = node.getColor();
    o.raw("color", "[" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "]");
    o.raw("scale", pair(node.getScaleX(), node.getScaleY()));
    o.num("rotation", node.getRotation(), 2);
    o.integer("actions", node.getNumberOfRunningActions());
    const eng::Rect b = worldBox(node);
    o.raw("box", "[" + formatNumber(b.origin.x, 2) + "," + formatNumber(b.origin.y, 2) + "," +
                     formatNumber(b.size.width, 2) + "," + formatNumber(b.size.height, 2) + "]");
    // out starts as "[", so a length of 1 means that this is the first object and needs no comma.
    if (out.size() > 1) out += ',';
    out += o.done();
    // A label is written as its text; nodes below it are left out and use up no ids.
    if (label) return;
    for (const auto& child : node.getChildren()) walk(*child, id, next, out);
}

}  // namespace

// Keeps what follows the last "::", so a class a::b::C is called C.
std::string className(const eng::Node& node) {
    std::string name = demangled(typeid(node).name());
    if (const size_t colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
    return name;
}

// Moves all four corners into the world and takes their extremes, because two would not do for a
// turned node: one of 100 by 50 turned by 90 degrees has a box of 50 by 100. A mirrored node still
// gets a positive width.
eng::Rect worldBox(const eng::Node& node) {
    const eng::Affine m = node.getNodeToWorldTransform();
    const eng::Size s = node.getContentSize();
    const eng::Vec2 corners[4] = {m.apply({0, 0}), m.apply({s.width, 0}), m.apply({s.width, s.height}),
                                  m.apply({0, s.height})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const eng::Vec2& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

std::string dumpNodes(const eng::Node& root) {
    std::string out = "[";
    long long next = 0;
    walk(root, -1, next, out);
    return out + "]";
}

}  // namespace drv
