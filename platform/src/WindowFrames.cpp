#include "FrameDigest.h"
#include "SdlPlatform.h"

namespace plat {

namespace {

// On a GPU: the frame is walked once into a record of its calls; a record like the frame shown
// is neither drawn nor presented (a screen at rest shows what it showed, and the display keeps
// it at no cost), any other is drawn from the record and presented.
class GpuFrames : public WindowFrames {
public:
    explicit GpuFrames(SdlRenderer& renderer) : renderer_(renderer) {}

    Shown show(eng::Director& director, double) override {
        FrameDigest frame(renderer_.pixelsPerUnit());
        director.drawFrame(frame);
        if (shown_ && !redraw_ && frame.value() == shownDigest_) return {seconds(), " same"};
        frame.replay(renderer_);
        const double drawn = seconds();
        SDL_RenderPresent(renderer_.sdl());
        shown_ = true;
        redraw_ = false;
        shownDigest_ = frame.value();
        return {drawn, ""};
    }

private:
    SdlRenderer& renderer_;
    bool shown_ = false;
    uint64_t shownDigest_ = 0;
};

}  // namespace

std::unique_ptr<WindowFrames> gpuFrames(SdlRenderer& renderer) { return std::make_unique<GpuFrames>(renderer); }


}  // namespace plat
