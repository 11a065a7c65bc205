#pragma once
// The game's view of the window: its frame size in pixels and the design resolution stretched
// over it.

#include <string>

#include "eng/Math.h"

namespace eng {

enum class ResolutionPolicy {
    // The design area is stretched over the whole window in both directions: no borders,
    // nothing cropped, aspect ratio not kept.
    ExactFit,
};

class View {
public:
    View(std::string name, Size frameSize) : name_(std::move(name)), frame_(frameSize) {}
    virtual ~View() = default;

    const std::string& getName() const { return name_; }
    Size getFrameSize() const { return frame_; }
    void setFrameSize(Size s) { frame_ = s; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    bool hasDesignResolution() const { return design_.width > 0 && design_.height > 0; }
    Size getDesignResolutionSize() const { return hasDesignResolution() ? design_ : frame_; }

    // Window pixels (origin top left, y down) to design units (origin lower left, y up).
    Vec2 windowToDesign(Vec2 px) const;
    Vec2 designToWindow(Vec2 p) const;

private:
    std::string name_;
    Size frame_;
    Size design_;
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
};

}  // namespace eng
