#include <vector>

#include "../FrameDigest.h"
#include "../SdlPlatform.h"
#include "SoftwareRenderer.h"

namespace plat {

namespace {

// On SDL's software renderer over the window's own pixels, which it keeps from frame to frame:
// only the rectangles where the frame's calls differ from the frame shown are drawn again (each
// in a pass of its own over the record, clipped to it) and sent to the display.
class SoftwareFrames : public WindowFrames {
public:
    SoftwareFrames(SoftwareRenderer& renderer, SDL_Window* window) : renderer_(renderer), window_(window) {}

    Shown show(eng::Director& director, double start) override {
        FrameDigest frame(renderer_.pixelsPerUnit(), renderer_.outputWidth(), renderer_.outputHeight());
        director.drawFrame(frame);
        const double walked = seconds();
        // A long step (a scene being made) leaves the window as it was for one frame more:
        // drawn now, as a fade's first frame is drawn whole, the frame would run past its
        // interval; the next frame draws what changed since. Never two frames running. The
        // step that made the scene a fade starts with is held from a millisecond: that frame
        // is drawn whole, where the frame before may have drawn only a corner.
        const double step = walked - start;
        const bool fading = director.isInTransition(), fadeStarts = fading && !fading_;
        fading_ = fading;
        held_ = shown_ && !redraw_ && !held_ &&
                (step > kLongStep || (step > kLongStep / 2 && step + lastDraw_ > kFrameWork) ||
                 (fadeStarts && step > kLongStep / 6));
        if (held_) return {walked, " same held"};
        Shown shown{walked, " same"};
        if (const double drawn = presentDamage(frame)) {
            lastDraw_ = drawn - walked;
            shown = {drawn, partial_ ? " part" : ""};
        }
        prepareIncoming(director, leftOfFrame(start, 0, 0.006));
        return shown;
    }

private:
    // Gives when the frame's drawing was done (the display's copy still to come), or 0 when
    // nothing differed.
    double presentDamage(FrameDigest& frame) {
        partial_ = false;
        const int w = renderer_.outputWidth(), h = renderer_.outputHeight();
        // A window changing size (full screen switched, say) is already of its new size while
        // its framebuffer is still of the old one, until SDL says the size changed: sent now,
        // the frame would reach past the framebuffer, which X refuses by ending the program.
        int ww = 0, wh = 0;
        SDL_GetWindowSizeInPixels(window_, &ww, &wh);
        if (ww != w || wh != h) {
            redraw_ = true;
            return 0;
        }
        std::vector<PixelBox> rects;
        // A band in a tall window is drawn whole: the digest measures its boxes from the
        // window's top, not the band's.
        if (!shown_ || redraw_ || renderer_.banded())
            rects.push_back({0, 0, w, h});
        else
            rects = damagedRects(shownItems_, frame.items(), w, h);
        shownItems_ = frame.takeItems();
        if (rects.empty()) return 0;
        const bool whole = rects.size() == 1 && rects[0] == PixelBox{0, 0, w, h};
        partial_ = !whole;
        std::vector<SDL_Rect> sdlRects;
        for (const PixelBox& b : rects) {
            const SDL_Rect r{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
            sdlRects.push_back(r);
            renderer_.setDamageClip(whole ? nullptr : &r);
            frame.replay(renderer_);
        }
        renderer_.setDamageClip(nullptr);
        SDL_RenderFlush(renderer_.sdl());
        const double drawn = seconds();
        if (whole)
            SDL_UpdateWindowSurface(window_);
        else
            SDL_UpdateWindowSurfaceRects(window_, sdlRects.data(), static_cast<int>(sdlRects.size()));
        renderer_.frameShown();
        shown_ = true;
        redraw_ = false;
        return drawn;
    }

    // During a fade the scene coming in is hidden for its first half: its scaled pictures are
    // made then, a few milliseconds a frame, so its first frame only copies them.
    void prepareIncoming(eng::Director& director, double seconds) {
        eng::Scene* incoming = director.getRunningScene();
        if (!director.isInTransition() || !incoming || seconds <= 0) return;
        renderer_.prepare(*incoming, seconds);
    }

    static constexpr double kLongStep = 0.006;
    SoftwareRenderer& renderer_;
    SDL_Window* window_;
    bool shown_ = false;
    std::vector<FrameDigest::Item> shownItems_;
    bool partial_ = false;  // the last frame drew only the rectangles that changed
    bool held_ = false;     // the last frame's step was long: it left the window as it was
    double lastDraw_ = 0;   // how long the last frame drawn took to draw (s)
    bool fading_ = false;   // the last frame was one of a fade
};

}  // namespace

std::unique_ptr<WindowFrames> softwareFrames(SoftwareRenderer& renderer, SDL_Window* window) {
    return std::make_unique<SoftwareFrames>(renderer, window);
}

}  // namespace plat
