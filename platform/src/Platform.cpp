#include "plat/Platform.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "eng/Director.h"
#include "eng/Events.h"
#include "eng/Scene.h"
#include "eng/View.h"
#include "plat/DesktopHost.h"
#include "plat/FramePacer.h"
#include "plat/sdl/AssetLoader.h"
#include "plat/sdl/Events.h"
#include "plat/sdl/GlVerdict.h"
#include "plat/sdl/MixerAudio.h"
#include "plat/sdl/Owned.h"
#include "plat/sdl/PixelMemory.h"
#include "plat/sdl/PngFile.h"
#include "plat/sdl/SdlRenderer.h"
#include "FrameDigest.h"

namespace plat {

namespace {

eng::KeyCode keyFrom(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<eng::KeyCode>(static_cast<int>(eng::KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<eng::KeyCode>(static_cast<int>(eng::KeyCode::Num0) + (k - SDLK_0));
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9)
        return static_cast<eng::KeyCode>(static_cast<int>(eng::KeyCode::Num1) + (k - SDLK_KP_1));
    if (k == SDLK_KP_0) return eng::KeyCode::Num0;
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return eng::KeyCode::Back;
        case SDLK_SPACE: return eng::KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return eng::KeyCode::Enter;
        case SDLK_BACKSPACE: return eng::KeyCode::Backspace;
        case SDLK_TAB: return eng::KeyCode::Tab;
        case SDLK_LEFT: return eng::KeyCode::Left;
        case SDLK_RIGHT: return eng::KeyCode::Right;
        case SDLK_UP: return eng::KeyCode::Up;
        case SDLK_DOWN: return eng::KeyCode::Down;
        default: return eng::KeyCode::Unknown;
    }
}

// A GL that draws on the CPU (Mesa's llvmpipe or softpipe, a virtual machine's or a remote
// desktop's software GL) fills every pixel of every frame, where SDL's software renderer on the
// window's own surface keeps the pixels and draws only what changed. Whether the GL is such a
// one is asked in a child process, made before SDL starts, so that the game itself never loads
// a GL it will not use (Mesa's libraries stay resident once loaded, some 40 MB). The answer is
// kept for the next launch on the same display (see GlVerdict.h): with an answer kept, the
// launch takes it at once and the question is asked again in the background.
class GlProbe {
public:
    GlProbe() = default;
    GlProbe(const GlProbe&) = delete;
    GlProbe& operator=(const GlProbe&) = delete;
    // A set-up that failed before asking: the child is not waited for, nor left behind.
    ~GlProbe() {
#if defined(__unix__) && !defined(__EMSCRIPTEN__)
        if (fd_ < 0) return;
        close(fd_);
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
#endif
    }

    // `keep`: the file of kept answers (empty: none kept).
    void start(const std::string& keep) {
#if defined(__unix__) && !defined(__EMSCRIPTEN__)
        const std::string key = glVerdictKey();
        if (!keep.empty()) kept_ = keptGlVerdict(keep, key);
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            // With an answer kept nobody waits: a grandchild asks, for the next launch, and
            // this child goes at once.
            if (kept_ && fork() != 0) _exit(0);
            const bool soft = SDL_Init(SDL_INIT_VIDEO) == 0 && drawsInSoftware();
            if (!kept_) {
                const char verdict = soft ? 's' : 'g';
                [[maybe_unused]] const auto n = write(fds[1], &verdict, 1);
            }
            close(fds[1]);
            if (!keep.empty()) keepGlVerdict(keep, key, soft);
            _exit(0);
        }
        close(fds[1]);
        if (pid_ < 0 || kept_) {
            close(fds[0]);
            if (pid_ > 0) waitpid(pid_, nullptr, 0);  // the child that only made the grandchild
            return;
        }
        fd_ = fds[0];
#else
        static_cast<void>(keep);
#endif
    }

    // The answer kept, or the child's, waited for at most 3 s (a GL that hangs counts as a
    // real one).
    bool software() {
        if (kept_) return *kept_;
        bool soft = false;
#if defined(__unix__) && !defined(__EMSCRIPTEN__)
        if (fd_ < 0) return false;
        pollfd p{fd_, POLLIN, 0};
        char verdict = 0;
        if (poll(&p, 1, 3000) == 1 && read(fd_, &verdict, 1) == 1) soft = verdict == 's';
        close(fd_);
        fd_ = -1;
        if (verdict == 0) kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
#endif
        return soft;
    }

private:
    static bool drawsInSoftware() {
        SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        SDL_GLContext gl = probe ? SDL_GL_CreateContext(probe) : nullptr;
        if (!gl) return false;
        using GetString = const unsigned char* (*)(unsigned);
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        constexpr unsigned kGlRenderer = 0x1F01;
        const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
        const std::string renderer = name ? reinterpret_cast<const char*>(name) : "";
        for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader"})
            if (renderer.find(soft) != std::string::npos) return true;
        return false;
    }

    std::optional<bool> kept_;
    int pid_ = -1;
    int fd_ = -1;
};

double seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// The icon drawn for the desktop's menus lies near the asset folder: share/icons beside
// share/zuva (or above share/games/zuva) when installed, icons/ beside assets/ in the build tree.
std::string windowIconFile(const std::string& assetDir) {
    if (assetDir.empty()) return {};
    std::error_code ec;
    for (const char* up : {"..", "../.."}) {
        const auto file = (std::filesystem::path(assetDir) / up / "icons/hicolor/128x128/apps/zuva.png").lexically_normal();
        if (std::filesystem::is_regular_file(file, ec)) return file.string();
    }
    return {};
}

class SdlPlatform : public Platform {
public:
    SdlPlatform(eng::Engine& engine, const Options& options) : engine_(engine), options_(options) {}

    ~SdlPlatform() override {
        if (engine_.renderer() == renderer_.get()) engine_.setRenderer(nullptr);
        if (audio_) audio_->shutdown();  // the engine keeps the object, silent from now on
        if (loader_ && engine_.loaderIs(loader_)) loader_->decodeAhead(false);  // no decode outlives SDL
        renderer_.reset();
        if (frameLog_) std::fclose(frameLog_);
        surface_.reset();
        window_.reset();
        SDL_Quit();
        if (options_.writableDir.empty()) removeGameFolder(engine_.writablePath());
    }

    bool setUp(std::string* error) {
        const bool headless = options_.headless;
        // A window makes pictures' copies as it plays; headless runs keep their memory as it was.
        if (!headless) usePixelMemory();
        if (headless) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
            SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        }
        SDL_SetHint(SDL_HINT_APP_NAME, "Zuva");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        // The window's class names the menu entry it belongs to, so the desktop shows the
        // game's icon and name for it.
        SDL_setenv("SDL_VIDEO_X11_WMCLASS", "zuva", 0);
        SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", "com.zuva.zuva", 0);
        // Touches arrive as touches and the mouse as the mouse: one path each, never both.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        // Unless SDL was told which renderer to use, a GL that draws in software is not used.
        GlProbe probe;
        const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
        const char* video = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        const bool drawless = video && (std::string(video) == "dummy" || std::string(video) == "offscreen");
        if (!headless && !(asked && *asked) && !drawless) {
            const std::string cache = userCacheDir();
            probe.start(cache.empty() ? "" : cache + "renderer");
        }
        if (SDL_Init(headless ? 0 : SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail(error, "SDL");
        if (!headless && options_.requireDisplay) {
            // With no display SDL falls back to drivers that show nothing: the game would play
            // to nobody, on a software renderer, until killed. Say so and stop instead.
            const char* driver = SDL_GetCurrentVideoDriver();
            const std::string name = driver ? driver : "";
            if (name == "offscreen" || name == "dummy") {
                if (error)
                    *error = "no display to open the window on (SDL's video driver is '" + name +
                             "'): run it on a display, or use --headless or --autoplay";
                return false;
            }
        }
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        if (!TTF_WasInit() && TTF_Init() != 0) return fail(error, "SDL_ttf");

        const std::string dir = options_.assetDir.empty() ? findAssetDir(executablePath(nullptr)).dir : options_.assetDir;
        width_ = std::max(1, options_.width);
        height_ = std::max(1, options_.height);
        RendererPtr r;
        if (headless) {
            // Zeroed pages the system hands out as they are first drawn on: a run that takes no
            // picture never pays for them.
            pixels_.reset(static_cast<Uint8*>(std::calloc(static_cast<size_t>(width_) * static_cast<size_t>(height_), 4)));
            if (pixels_)
                surface_.reset(SDL_CreateRGBSurfaceWithFormatFrom(pixels_.get(), width_, height_, 32, width_ * 4,
                                                                  SDL_PIXELFORMAT_RGBA32));
            if (!surface_) return fail(error, "the drawing surface");
            r.reset(SDL_CreateSoftwareRenderer(surface_.get()));
        } else {
            const bool software = probe.software();
            Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
            if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
            window_.reset(
                SDL_CreateWindow("Zuva", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_, height_, flags));
            if (!window_) return fail(error, "the window");
            setWindowIcon(dir);
            // SDL's software renderer draws into the window's own pixels, never through a
            // texture of the whole window (which is what SDL would otherwise make on a GL).
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            if (software) {
                engine_.note("window: the GL draws in software; drawing only what changes, in SDL's software renderer");
            } else {
                r.reset(SDL_CreateRenderer(window_.get(), -1,
                                           SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                               SDL_RENDERER_TARGETTEXTURE));
            }
            if (!r) r.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE));
            SDL_GetWindowSize(window_.get(), &width_, &height_);
        }
        if (!r) return fail(error, "the renderer");
        if (const char* log = SDL_getenv("ZUVA_FRAME_LOG"); log && *log) {
            frameLog_ = std::fopen(log, "w");
            if (frameLog_) std::setvbuf(frameLog_, nullptr, _IOLBF, 0);  // read while the game runs
        }
        renderer_ = std::make_unique<SdlRenderer>(std::move(r), [this] { return engine_.director().getWinSize(); });
        // A window on SDL's software renderer keeps its pixels from frame to frame: each frame
        // draws again only the rectangles where it differs from the one shown.
        retained_ = window_ && !renderer_->context()->gpu;
        if (retained_) renderer_->setScaledCopies(true);
        preparePictureCopies(retained_);

        // The game makes its view at launch; it covers the window.
        engine_.director().setViewMaker(
            [this](const std::string& name) { return std::make_unique<eng::View>(name, windowSize()); });
        if (eng::View* v = engine_.director().getView()) v->setFrameSize(windowSize());

        engine_.setAssetDir(dir);
        auto loader = std::make_unique<AssetLoader>(engine_, dir);
        loader_ = loader.get();
        // A window decodes pictures on workers, so making a scene never stops a frame; headless
        // runs decode as they go, which keeps them reproducible to the byte.
        loader_->decodeAhead(!headless);
        engine_.setLoader(std::move(loader));
        // Pictures no scene shows any more stay for a while within this budget: a next round of
        // the same activity then finds its background and most objects ready instead of
        // decoding them again, and the memory they keep stays bounded.
        engine_.textures().setIdleBudget(size_t{20} << 20);
        // And all pictures, held or idle, within 28 MiB where the scenes allow it: while the
        // level screen (18.5 MiB) fades into an activity (6-9 MiB) the idle ones keep a MiB or
        // two instead of adding up to 11 to both scenes; within an activity they keep their 20.
        engine_.textures().setBudget(size_t{28} << 20);
#ifdef __GLIBC__
        // Pictures are big blocks: each gets a mapping of its own, so that freeing one gives its
        // memory back. Left alone, glibc raises this threshold to the largest block freed so far
        // (an atlas page), and the pictures after it fragment the heap instead.
        mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
        engine_.setRenderer(renderer_.get());
        engine_.setHost(std::make_unique<DesktopHost>(engine_));
        if (options_.audio) {
            if (auto audio = MixerAudio::open(engine_, dir)) {
                audio->setMuted(options_.mute);
                audio->setLevels(options_.musicVolume / 100.f, options_.voiceVolume / 100.f,
                                 options_.effectVolume / 100.f);
                audio_ = audio.get();
                engine_.setAudio(std::move(audio));
            }
        }
        // The data folder is only named here; it is made when something is first saved in it.
        // In the user's data folder, a folder of this game's own, gone when it ends.
        const std::string data = options_.writableDir.empty() ? gameFolderIn(userDataDir()) : options_.writableDir;
        engine_.setWritablePath(data);
        if (data.empty()) engine_.log("files: no writable folder (neither XDG_DATA_HOME nor HOME is set)");
        return true;
    }

    bool launch(eng::Application& app) override {
        app_ = &app;
        engine_.setApplication(&app);
        app.initContextAttrs();
        return app.applicationDidFinishLaunching();
    }

    int run(eng::Application& app) override {
        if (!launch(app)) return 1;
        if (options_.headless) return 0;  // the caller steps a headless engine itself
        FramePacer pacer(engine_.director().getAnimationInterval());
        while (!quit_ && !engine_.director().hasEnded()) paceOneFrame(pacer, app);
        return 0;
    }

    // One turn of the desktop loop: take the events, sleep until the frame is due, then draw it.
    // A hidden or minimised window draws nothing and sleeps until an event comes.
    void paceOneFrame(FramePacer& pacer, eng::Application& app) {
        SDL_Event ev;
        if (hidden_) {
            if (SDL_WaitEventTimeout(&ev, 500)) handle(ev, app);
            pacer.restart();
            return;
        }
        while (SDL_PollEvent(&ev)) handle(ev, app);
        if (quit_ || hidden_) return;
        pacer.setInterval(engine_.director().getAnimationInterval());
        const double wait = pacer.waitBefore(seconds());
        if (wait > 0) {
            // An event (a tap) wakes the loop early; it is handled, and the frame still waits
            // for its turn.
            if (SDL_WaitEventTimeout(&ev, static_cast<int>(std::ceil(wait * 1000)))) handle(ev, app);
            if (pacer.waitBefore(seconds()) > 0) return;
        }
        stepAndPresent(pacer.startFrame(seconds()));
    }

    void paceFrame(double dt) override {
        if (options_.headless) {
            engine_.stepFrame(dt);
            return;
        }
        SDL_Event ev;
        while (SDL_PollEvent(&ev))
            if (app_) handle(ev, *app_);
        pacer_.setInterval(engine_.director().getAnimationInterval());
        if (const double wait = pacer_.waitBefore(seconds()); wait > 0)
            SDL_Delay(static_cast<Uint32>(std::ceil(wait * 1000)));
        pacer_.startFrame(seconds());
        stepAndPresent(dt);
    }

    // The frame itself, shared by every loop that paces frames its own way. The step walks no
    // scene for drawing; the frame is first reduced to a digest, and drawn and presented only
    // when that differs from the last frame shown (or the window asked for a fresh picture): a
    // screen at rest shows what it showed, and the display keeps it at no cost.
    void stepAndPresent(double dt) override {
        const double start = seconds();
        const bool was = renderer_->frameDrawing();
        renderer_->setFrameDrawing(false);
        engine_.stepFrame(dt);
        renderer_->setFrameDrawing(was);
        const int w = retained_ ? renderer_->outputWidth() : 0, h = retained_ ? renderer_->outputHeight() : 0;
        FrameDigest digest(renderer_->pixelsPerUnit(), w, h);
        engine_.director().drawFrame(digest);
        double stepped = seconds();
        // What comes after the present (scaled copies for the scene coming in, uploads, and
        // where there is no worker, decodes) has what the frame left of 11 ms, so a heavy frame
        // is not followed by a late one; uploads always get a little, so a picture still goes
        // up. The rest of the interval is the margin for the one step that runs past its time
        // (a picture's memory given back, a copy slower than the last).
        constexpr double kFrameWork = 0.011;
        const auto leftOfFrame = [&](double least, double most) {
            return std::clamp(kFrameWork - (seconds() - start), least, most);
        };
        bool same = false;
        // A long step (a scene being made) leaves the window as it was for one frame more:
        // drawn now, as a fade's first frame is drawn whole, the frame would run past its
        // interval; the next frame draws what changed since. Never two frames running. The
        // step that made the scene a fade starts with is held from a millisecond: that frame
        // is drawn whole, where the frame before may have drawn only a corner.
        const double step = stepped - start;
        const bool fading = engine_.director().isInTransition(), fadeStarts = fading && !fading_;
        fading_ = fading;
        held_ = retained_ && shown_ && !redraw_ && !held_ &&
                (step > kLongStep || (step > kLongStep / 2 && step + lastDraw_ > kFrameWork) ||
                 (fadeStarts && step > kLongStep / 6));
        if (held_) {
            same = true;
        } else if (retained_) {
            const double drawn = presentDamage(digest);
            same = drawn == 0;
            if (!same) {
                lastDraw_ = drawn - stepped;
                stepped = drawn;
            }
            prepareIncoming(leftOfFrame(0, 0.006));
        } else {
            same = shown_ && !redraw_ && digest.value() == shownDigest_;
            if (!same) {
                engine_.director().drawFrame(*renderer_);
                renderer_->finishFrame();
                stepped = seconds();
                SDL_RenderPresent(renderer_->sdl());
                shown_ = true;
                redraw_ = false;
                shownDigest_ = digest.value();
            }
        }
        // Pictures decoded since are uploaded after the present, a few milliseconds' worth a
        // frame, so a new scene's first frame finds them ready.
        if (engine_.loaderIs(loader_)) loader_->uploadSome(renderer_->context(), leftOfFrame(0.0005, 0.003));
        if (frameLog_ && window_) logFrame(start, stepped, seconds(), same);
    }

    // The frame on a window that keeps its pixels: only the rectangles where its calls differ
    // from the frame shown are drawn again (each in a pass of its own, clipped to it) and sent
    // to the display. Gives when its drawing was done (the display's copy still to come), or 0
    // when nothing differed.
    double presentDamage(FrameDigest& digest) {
        partial_ = false;
        const int w = renderer_->outputWidth(), h = renderer_->outputHeight();
        std::vector<PixelBox> rects;
        if (!shown_ || redraw_)
            rects.push_back({0, 0, w, h});
        else
            rects = damagedRects(shownItems_, digest.items(), w, h);
        shownItems_ = digest.takeItems();
        if (rects.empty()) return 0;
        const bool whole = rects.size() == 1 && rects[0] == PixelBox{0, 0, w, h};
        partial_ = !whole;
        std::vector<SDL_Rect> sdlRects;
        for (const PixelBox& b : rects) {
            const SDL_Rect r{b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0};
            sdlRects.push_back(r);
            renderer_->setDamageClip(whole ? nullptr : &r);
            engine_.director().drawFrame(*renderer_);
            renderer_->finishFrame();
        }
        renderer_->setDamageClip(nullptr);
        SDL_RenderFlush(renderer_->sdl());
        const double drawn = seconds();
        if (whole)
            SDL_UpdateWindowSurface(window_.get());
        else
            SDL_UpdateWindowSurfaceRects(window_.get(), sdlRects.data(), static_cast<int>(sdlRects.size()));
        renderer_->frameShown();
        shown_ = true;
        redraw_ = false;
        return drawn;
    }

    // During a fade the scene coming in is hidden for its first half: its scaled pictures are
    // made then, a few milliseconds a frame, so its first frame only copies them.
    void prepareIncoming(double seconds) {
        eng::Director& director = engine_.director();
        eng::Scene* incoming = director.getRunningScene();
        if (!director.isInTransition() || !incoming || seconds <= 0) return;
        renderer_->setPreparing(true, seconds);
        incoming->visit(*renderer_, eng::Affine{});
        renderer_->setPreparing(false);
    }

    // With ZUVA_FRAME_LOG set, one line per frame goes to that file: when it started (seconds
    // since the loop began), how long its work took (step, draw and present, in ms), the running
    // scene, the renderer's calls and batches, and the share of the work before the present
    // (the engine's step and the draw calls; the rest is the GPU's), then "fade" during a scene
    // change and "same" for a frame not drawn again, or "part" for one drawn again only where it
    // changed, "same held" for one whose long step left the window as it was for a frame.
    // The window benchmarks read it.
    void logFrame(double start, double stepped, double end, bool same) {
        if (logStart_ < 0) {
            // The wall clock of the first present, for the time from launch to the first frame.
            timespec ts{};
            clock_gettime(CLOCK_REALTIME, &ts);
            std::fprintf(frameLog_, "first %.4f\n", static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9);
            std::fflush(frameLog_);
            logStart_ = start;
        }
        const eng::Scene* scene = engine_.director().getRunningScene();
        const std::string name = scene ? eng::Director::sceneName(*scene) : "-";
        const SdlRenderer::Counts& c = renderer_->counts();
        std::fprintf(frameLog_, "%.4f %.3f %s %ld %ld %.3f%s%s\n", start - logStart_, (end - start) * 1000,
                     name.c_str(), c.calls, c.batches, (stepped - start) * 1000,
                     engine_.director().isInTransition() ? " fade" : "",
                     held_ ? " same held" : same ? " same" : partial_ ? " part" : "");
        renderer_->resetCounts();
    }

    void setFrameDrawing(bool on) override { renderer_->setFrameDrawing(on); }

    bool saveScreenshot(const std::string& pngPath) override {
        redraw_ = true;  // drawn over what the window shows
        const bool was = renderer_->frameDrawing();
        renderer_->setFrameDrawing(true);
        renderer_->resetCounts();
        engine_.director().drawFrame(*renderer_);
        renderer_->setFrameDrawing(was);
        if (frameLog_ && !window_) {
            // Headless frames are drawn only for pictures: the frame log then gives each
            // picture's scene and what its frame drew, which covers scenes a window run
            // does not reach.
            const eng::Scene* scene = engine_.director().getRunningScene();
            const SdlRenderer::Counts& c = renderer_->counts();
            std::fprintf(frameLog_, "picture %s %s %ld %ld\n", pngPath.c_str(),
                         scene ? eng::Director::sceneName(*scene).c_str() : "-", c.calls, c.batches);
        }
        const SurfacePtr pic = renderer_->readOutput();
        std::string why;
        const bool ok = savePng(pic.get(), pngPath, &why);
        if (!ok) engine_.log("screenshot: " + why);
        return ok;
    }

    eng::Size windowSize() const override { return {static_cast<float>(width_), static_cast<float>(height_)}; }

    bool pollEvents(eng::Application& app) override {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) handle(ev, app);
        return !quit_;
    }

    void present() override {
        redraw_ = true;  // drawn whole here: the next frame starts from nothing known
        const bool was = renderer_->frameDrawing();
        renderer_->setFrameDrawing(true);
        engine_.director().drawFrame(*renderer_);
        renderer_->setFrameDrawing(was);
        if (window_) SDL_RenderPresent(renderer_->sdl());
    }

private:
    bool fail(std::string* error, const char* what) {
        if (error) *error = std::string("cannot set up ") + what + ": " + SDL_GetError();
        return false;
    }

    void setWindowIcon(const std::string& assetDir) {
        const std::string file = windowIconFile(assetDir);
        const SurfacePtr icon(file.empty() ? nullptr : IMG_Load(file.c_str()));
        if (!icon) {
            engine_.note("window: no icon beside the asset folder " + assetDir);
            return;
        }
        SDL_SetWindowIcon(window_.get(), icon.get());
    }

    void toBackground(eng::Application& app) {
        if (background_) return;
        background_ = true;
        app.applicationDidEnterBackground();
    }
    void toForeground(eng::Application& app) {
        if (!background_) return;
        background_ = false;
        app.applicationWillEnterForeground();
    }

    void resized(int w, int h) {
        width_ = std::max(1, w);
        height_ = std::max(1, h);
        if (eng::View* v = engine_.director().getView()) v->setFrameSize(windowSize());
        renderer_->refreshOutputSize();
    }

    void touch(eng::TouchPhase phase, float x, float y) { engine_.postTouchInWindow(phase, 0, {x, y}); }

public:
    // One event through the loop's handling.
    void handle(const SDL_Event& ev, eng::Application& app) {
        switch (ev.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_APP_WILLENTERBACKGROUND: toBackground(app); break;
            case SDL_APP_DIDENTERFOREGROUND: toForeground(app); break;
            case SDL_WINDOWEVENT:
                // Shown again, uncovered, resized: the window's picture is to be drawn afresh.
                redraw_ = true;
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                        hidden_ = true;
                        toBackground(app);
                        break;
                    case SDL_WINDOWEVENT_HIDDEN: hidden_ = true; break;
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_EXPOSED: hidden_ = false; break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        hidden_ = false;
                        toForeground(app);
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED: resized(ev.window.data1, ev.window.data2); break;
                    case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
                    default: break;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                if (mouseDown_ || fingerDown_) break;
                mouseDown_ = true;
                touch(eng::TouchPhase::Began, static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
                touch(eng::TouchPhase::Moved, static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
                mouseDown_ = false;
                touch(eng::TouchPhase::Ended, static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
                break;
            case SDL_FINGERDOWN:
                // The first finger is the touch; others are ignored until it lifts.
                if (fingerDown_ || mouseDown_) break;
                fingerDown_ = true;
                finger_ = ev.tfinger.fingerId;
                touch(eng::TouchPhase::Began, ev.tfinger.x * static_cast<float>(width_),
                      ev.tfinger.y * static_cast<float>(height_));
                break;
            case SDL_FINGERMOTION:
                if (!fingerDown_ || ev.tfinger.fingerId != finger_) break;
                touch(eng::TouchPhase::Moved, ev.tfinger.x * static_cast<float>(width_),
                      ev.tfinger.y * static_cast<float>(height_));
                break;
            case SDL_FINGERUP:
                if (!fingerDown_ || ev.tfinger.fingerId != finger_) break;
                fingerDown_ = false;
                touch(eng::TouchPhase::Ended, ev.tfinger.x * static_cast<float>(width_),
                      ev.tfinger.y * static_cast<float>(height_));
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (ev.key.repeat) break;
                const eng::KeyCode k = keyFrom(ev.key.keysym.sym);
                if (k != eng::KeyCode::Unknown) engine_.postKey(ev.type == SDL_KEYDOWN, k);
                break;
            }
            case SDL_MOUSEWHEEL: {
                int notches = ev.wheel.x != 0 ? ev.wheel.x : -ev.wheel.y;
                if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                if (notches == 0) break;
                const eng::KeyCode k = notches > 0 ? eng::KeyCode::WheelForward : eng::KeyCode::WheelBack;
                engine_.postKey(true, k);
                engine_.postKey(false, k);
                break;
            }
            default: break;
        }
    }

private:
    eng::Engine& engine_;
    Options options_;
    WindowPtr window_;
    std::unique_ptr<Uint8, decltype(&std::free)> pixels_{nullptr, &std::free};  // the surface's, outliving it
    SurfacePtr surface_;  // headless: what the software renderer draws on
    std::unique_ptr<SdlRenderer> renderer_;
    MixerAudio* audio_ = nullptr;
    AssetLoader* loader_ = nullptr;  // the engine's, while it is the one installed
    int width_ = 0, height_ = 0;
    bool quit_ = false;
    eng::Application* app_ = nullptr;
    FramePacer pacer_{1.0 / 60};  // paceFrame's
    // The digest of the frame the window shows, once one was shown; a window event asks for a
    // fresh drawing whatever the digest says.
    bool shown_ = false;
    bool redraw_ = false;
    uint64_t shownDigest_ = 0;
    bool retained_ = false;  // the window keeps its pixels; frames redraw what changed
    std::vector<FrameDigest::Item> shownItems_;
    bool partial_ = false;  // the last frame drew only the rectangles that changed
    bool held_ = false;     // the last frame's step was long: it left the window as it was
    double lastDraw_ = 0;   // how long the last frame drawn took to draw (s)
    bool fading_ = false;   // the last frame was one of a fade
    static constexpr double kLongStep = 0.006;
    bool hidden_ = false;
    std::FILE* frameLog_ = nullptr;
    double logStart_ = -1;  // minimised or hidden: nothing to draw for
    bool background_ = false;
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    SDL_FingerID finger_ = 0;
};

}  // namespace

std::unique_ptr<Platform> Platform::create(eng::Engine& engine, const Options& options, std::string* error) {
    auto p = std::make_unique<SdlPlatform>(engine, options);
    if (!p->setUp(error)) return nullptr;
    return p;
}

void handleEvent(Platform& platform, const SDL_Event& event, eng::Application& app) {
    // Every platform create() makes is the SDL one.
    static_cast<SdlPlatform&>(platform).handle(event, app);
}

}  // namespace plat
