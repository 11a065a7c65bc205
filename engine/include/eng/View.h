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

// The game's area inside a frame of window pixels (origin top left): the whole frame when it is
// wider than tall; otherwise a band of the frame's full width in the shape of the default
// 1280x720 window, centred from top to bottom, so the game always lays out in landscape and
// a tall window shows it whole between black bands. Whole pixels, so edges stay crisp.
Rect landscapeArea(Size frame);

class View {
public:
    View(std::string name, Size frameSize) : name_(std::move(name)) { setFrameSize(frameSize); }
    virtual ~View() = default;

    const std::string& getName() const { return name_; }
    // The size of the game's area, which is what the game lays out for.
    Size getFrameSize() const { return area_.size; }
    // The whole window, bands included.
    Size getWindowSize() const { return frame_; }
    // Where the game's area lies in the window (pixels, origin top left).
    Rect getArea() const { return area_; }
    void setFrameSize(Size s) {
        frame_ = s;
        area_ = landscapeArea(s);
    }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    bool hasDesignResolution() const { return design_.width > 0 && design_.height > 0; }
    Size getDesignResolutionSize() const { return hasDesignResolution() ? design_ : frame_; }

    // Window pixels (origin top left, y down) to design units (origin lower left, y up), through
    // the game's area: a point in a band lies outside the design.
    Vec2 windowToDesign(Vec2 px) const;
    Vec2 designToWindow(Vec2 p) const;

private:
    std::string name_;
    Size frame_;
    Rect area_;
    Size design_;
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
};

}  // namespace eng
