#pragma once
// What the engine calls in the game: at launch, and when the app goes to the background and
// comes back.

namespace eng {

// Rendering surface attributes, requested before the surface exists.
struct ContextAttrs {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

class Application {
public:
    virtual ~Application() = default;
    virtual void initContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

}  // namespace eng
