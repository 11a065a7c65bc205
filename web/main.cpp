// Zuva in a web page: the game's application on the browser's platform. With no query the page
// is the game. With `?seed=N` it is the driven game of the headless driver, in the browser: the
// same virtual clock of 1/60 s frames, stepped only when the page (or a test driving it) says
// so, and the trace written to the console, one JSON line per console message.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "Browser.h"
#include "app/AppDelegate.h"
#include "app/Globals.h"
#include "drv/Settings.h"
#include "drv/Script.h"
#include "drv/Session.h"
#include "drv/Trace.h"
#include "eng/Director.h"
#include "eng/Engine.h"
#include "eng/Random.h"
#include "plat/sdl/MixerAudio.h"
#include "plat/Platform.h"

namespace {

// The page's query value for `key`, empty when there is none.
EM_JS(char*, queryValue, (const char* key), {
    const v = new URLSearchParams(location.search).get(UTF8ToString(key));
    if (v === null) return 0;
    const n = lengthBytesUTF8(v) + 1;
    const p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
});

// Whether the pictures and sounds of what follows the scene `name` have come (the page's word).
EM_JS(int, readyAfter, (const char* name, int level), {
    return Module.zuvaReadyAfter ? (Module.zuvaReadyAfter(UTF8ToString(name), level) ? 1 : 0) : 1;
});

std::string query(const char* key) {
    char* v = queryValue(key);
    if (!v) return {};
    std::string s(v);
    std::free(v);
    return s;
}

// The page's program lives as long as the page: the browser, not main(), runs the frames.
struct Game {
    AppDelegate app;
    std::unique_ptr<eng::Engine> engine;
    std::unique_ptr<plat::Platform> platform;
    // Driven only.
    std::unique_ptr<drv::Trace> trace;
    std::unique_ptr<drv::TraceObserver> observer;
    std::unique_ptr<drv::Session> session;
};
Game* game = nullptr;

eng::Size pageSize() {
    double w = 0, h = 0;
    emscripten_get_element_css_size("#canvas", &w, &h);
    if (w < 1 || h < 1) return {1024, 768};
    return {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace

// The driven game's commands, called by the page's script or by a test through it.
extern "C" {

// Steps n frames of 1/60 s; the SDL events that came since (real touches and keys) are handled
// before each frame, as the windowed loop does. Then the frame is drawn and shown.
EMSCRIPTEN_KEEPALIVE void zuva_step(int n) {
    if (!game || !game->session) return;
    for (int i = 0; i < n; ++i) {
        game->platform->pollEvents(game->app);
        game->session->step();
    }
    game->platform->present();
    game->trace->flush();
}

// Runs one script line as the headless driver does. 0 done (or a blank line), 2 a malformed
// line (the reason on the console), 1 a command that could not be carried out.
EMSCRIPTEN_KEEPALIVE int zuva_command(const char* text, int lineNumber) {
    if (!game || !game->session) return 1;
    const drv::ParseResult r = drv::parseLine(text ? text : "", lineNumber);
    if (!r.ok()) {
        std::fprintf(stderr, "script:%d: %s\n", lineNumber, r.error.c_str());
        return 2;
    }
    if (!r.command) return 0;
    game->platform->pollEvents(game->app);
    std::string why;
    const bool ok = game->session->run(*r.command, &why);
    game->platform->present();
    game->trace->flush();
    if (!ok) std::fprintf(stderr, "script:%d: %s\n", lineNumber, why.c_str());
    return ok ? 0 : 1;
}

// Bytes of the wasm heap in use (malloc's blocks), and its top (what the heap has ever reached):
// the page's memory figures. The heap itself never shrinks.
EMSCRIPTEN_KEEPALIVE double zuva_heap_in_use() { return static_cast<double>(mallinfo().uordblks); }
EMSCRIPTEN_KEEPALIVE double zuva_heap_top() { return static_cast<double>(reinterpret_cast<uintptr_t>(sbrk(0))); }

// The virtual clock of the driven game, in frames.
EMSCRIPTEN_KEEPALIVE double zuva_frames() { return game && game->session ? static_cast<double>(game->session->frames()) : -1; }

}  // extern "C"

int main() {
    game = new Game;  // never freed: it is the page
    game->engine = std::make_unique<eng::Engine>();
    eng::Engine& engine = *game->engine;

    const std::string seed = query("seed");
    const bool driven = !seed.empty();
    if (driven) engine.setRandom(std::make_unique<eng::Random>(std::strtoull(seed.c_str(), nullptr, 10)));

    // `?framelog=1`: the desktop's frame log (ZUVA_FRAME_LOG), a line per frame on the page's
    // console, for the browser's figures.
    if (!driven && query("framelog") == "1") setenv("ZUVA_FRAME_LOG", "/dev/stdout", 1);

    // A parent's settings are the address's query, with the keys of the desktop's settings file
    // (`?music-volume=40&instructions=no`); a bad one is named on the console and ignored.
    drv::Settings settings;
    for (const std::string& key : drv::settingKeys()) {
        const std::string value = query(key.c_str());
        if (value.empty()) continue;
        if (std::string why = drv::applySetting(settings, key, value); !why.empty())
            std::fprintf(stderr, "zuva: settings: the address's %s; ignored\n", why.c_str());
    }
    SpokenInstructions = settings.instructions;

    plat::Options opt;
    opt.musicVolume = settings.musicVolume;
    opt.voiceVolume = settings.voiceVolume;
    opt.effectVolume = settings.effectVolume;
    const eng::Size size = pageSize();
    opt.width = static_cast<int>(size.width);
    opt.height = static_cast<int>(size.height);
    opt.assetDir = "/assets";
    opt.writableDir = "/home/web_user/";
    // The driven game hears through the trace, which wraps the mixer itself below.
    opt.audio = !driven;
    std::string error;
    game->platform = plat::Platform::create(engine, opt, &error);
    if (!game->platform) {
        std::fprintf(stderr, "zuva: %s\n", error.c_str());
        return 1;
    }
    engine.setHost(std::make_unique<plat::web::BrowserHost>(engine));

    if (!driven) {
        // A page may only go full screen on the child's own touch: the first one asks for it.
        if (settings.fullscreen || settings.kiosk) {
            EmscriptenFullscreenStrategy strategy{};
            strategy.scaleMode = EMSCRIPTEN_FULLSCREEN_SCALE_STRETCH;
            emscripten_request_fullscreen_strategy("#canvas", EM_TRUE, &strategy);
        }
        // The way on waits for its pictures and sounds: the page fetches them while the child
        // plays, and says whether those of the next scene have come (the level screen's next
        // is the activity its card chose).
        engine.director().setSceneGate([](const eng::Scene& running) {
            const std::string name = eng::Director::sceneName(running);
            const int level = name == "LevelScreen" ? WhichLevel : 0;
            return readyAfter(name.c_str(), level) != 0;
        });
        plat::web::runGame(engine, *game->platform, game->app);
        return 0;
    }

    // The driven game: the headless driver's trace and services over the browser's window and
    // sound, so that a script gives the same trace here as in `zuva --headless`.
    game->trace = std::make_unique<drv::Trace>(&std::cout, [] { return game->session ? game->session->now() : 0.0; });
    drv::Trace& trace = *game->trace;
    game->observer = std::make_unique<drv::TraceObserver>(trace);
    engine.setAudio(std::make_unique<drv::TracingAudio>(trace, plat::MixerAudio::open(engine, opt.assetDir)));
    engine.setAds(std::make_unique<drv::TracingAds>(trace, eng::makeLoggingAds(engine)));
    engine.setHost(std::make_unique<drv::TracingHost>(trace, std::make_unique<plat::web::BrowserHost>(engine)));
    engine.setObserver(game->observer.get());
    plat::Platform* p = game->platform.get();
    game->session = std::make_unique<drv::Session>(engine, game->app, trace,
                                                   [p](const std::string& path, std::string* why) {
                                                       if (p->saveScreenshot(path)) return true;
                                                       if (why) *why = "could not write " + path;
                                                       return false;
                                                   });
    if (!p->launch(game->app)) {
        std::fprintf(stderr, "zuva: the game did not start\n");
        return 1;
    }
    // A hidden page is the background here too: a test hides it by showing another tab.
    plat::web::watchVisibility(game->app);
    p->present();
    trace.flush();
    EM_ASM({ if (Module.onDriven) Module.onDriven(); });
    return 0;
}
