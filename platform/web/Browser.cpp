#include "Browser.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "eng/Events.h"
#include "plat/DesktopHost.h"
#include "plat/FramePacer.h"

namespace plat::web {

namespace {

// The page is one game: the browser's callbacks carry no context of ours, so it lives here.
struct Page {
    eng::Application* app = nullptr;
    FrameFn frame;
    // The game's frames on the browser's animation frames: those come at the display's rate
    // (120 or 144 a second on many tablets and monitors), the game's interval is 1/60 s.
    FramePacer pacer{1.0 / 60};
    bool hidden = false;   // another tab in front, the tablet's home button
    bool upright = false;  // the device held upright: the game waits under the turn picture
    bool away = false;     // either: the app is in the background
    bool shownFirst = false;
};
Page page;

void onFrame() { page.frame(emscripten_get_now() / 1000.0); }

// The app goes to the background when the page is hidden or the device held upright, and
// comes back when neither holds any more.
void setAway(bool hidden, bool upright) {
    page.hidden = hidden;
    page.upright = upright;
    const bool away = hidden || upright;
    if (!page.app || away == page.away) return;
    page.away = away;
    if (away) {
        page.app->applicationDidEnterBackground();
        // The music is silenced, but SDL's audio would go on mixing (and decoding it) some 40
        // times a second in a tab nobody looks at: the page's sound stops with it.
        EM_ASM({
            const ctx = Module.SDL2 && Module.SDL2.audioContext;
            if (ctx && ctx.state === 'running') { ctx.suspend(); Module.zuvaSuspendedAudio = true; }
        });
    } else {
        EM_ASM({
            const ctx = Module.SDL2 && Module.SDL2.audioContext;
            if (ctx && Module.zuvaSuspendedAudio) ctx.resume();
            Module.zuvaSuspendedAudio = false;
        });
        page.app->applicationWillEnterForeground();
        page.pacer.restart();  // the time away is not a step of the game
    }
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    setAway(e->hidden != 0, page.upright);
    return EM_FALSE;
}

// Hands the bytes to the browser as a file the person saves; the page's own script does it.
EM_JS(void, offerDownload, (const char* name, const unsigned char* bytes, int size), {
    const data = HEAPU8.slice(bytes, bytes + size);
    const url = URL.createObjectURL(new Blob([data], {type : 'image/png'}));
    const a = document.createElement('a');
    a.href = url;
    a.download = UTF8ToString(name);
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
});

}  // namespace

void watchVisibility(eng::Application& app) {
    page.app = &app;
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    // The page may have said it is held upright before the game was there to hear it.
    if (page.upright) setAway(page.hidden, page.upright);
}

void runFrames(eng::Application& app, FrameFn frame) {
    page.frame = std::move(frame);
    watchVisibility(app);
    // 0: at the display's rate; 1: main() ends here, the page keeps running.
    emscripten_set_main_loop(onFrame, 0, 1);
}

void runGame(eng::Engine& engine, Platform& platform, eng::Application& app) {
    if (!platform.launch(app)) {
        engine.log("the game did not start");
        return;
    }
    Platform* p = &platform;
    runFrames(app, [p, &engine, &app](double now) {
        if (!p->pollEvents(app) || engine.director().hasEnded()) {
            emscripten_cancel_main_loop();
            return;
        }
        // An animation frame before the game's frame is due passes with nothing done; a due
        // one is stepped, and drawn only when it differs from what the canvas shows (a canvas
        // not drawn in an animation frame keeps its picture).
        page.pacer.setInterval(engine.director().getAnimationInterval());
        if (page.pacer.waitBefore(now) > 0) return;
        p->stepAndPresent(page.pacer.startFrame(now));
        if (!page.shownFirst) {
            page.shownFirst = true;
            // The page waits for this to fetch the rest of the pictures and sounds.
            EM_ASM({ if (Module.onFirstFrame) Module.onFirstFrame(); });
        }
    });
}

void setUpright(bool upright) { setAway(page.hidden, upright); }

void backPressed() {
    // The engine of the page, whether the browser or a driver runs its frames.
    if (!eng::Engine::hasCurrent()) return;
    eng::Engine& engine = eng::Engine::current();
    engine.postKey(true, eng::KeyCode::Back);
    engine.postKey(false, eng::KeyCode::Back);
}

eng::HostCalls::StringMethod BrowserHost::findStaticMethod(const std::string& className, const std::string& method,
                                                           const std::string& signature) {
    if (!DesktopHost::isShareCall(className, method, signature)) return {};
    return [this](const std::string& file) {
        const std::string path = DesktopHost::picturePath(engine_, file);
        std::ifstream in(path, std::ios::binary);
        const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (bytes.empty()) {
            engine_.log("share: no picture at " + path);
            return;
        }
        const std::string name = file.substr(file.find_last_of('/') + 1);
        offerDownload(name.c_str(), bytes.data(), static_cast<int>(bytes.size()));
    };
}

}  // namespace plat::web

// The page's way in: its back button (history) and whatever else its script needs to say.
extern "C" EMSCRIPTEN_KEEPALIVE void zuva_back() { plat::web::backPressed(); }
extern "C" EMSCRIPTEN_KEEPALIVE void zuva_upright(int upright) { plat::web::setUpright(upright != 0); }
