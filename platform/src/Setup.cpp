#include "SdlPlatform.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <optional>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "eng/View.h"
#include "plat/DesktopHost.h"
#include "plat/sdl/AssetLoader.h"
#include "plat/sdl/GlVerdict.h"
#include "plat/sdl/MixerAudio.h"
#include "plat/sdl/PixelMemory.h"

namespace plat {

namespace {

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

}  // namespace

SdlPlatform::~SdlPlatform() {
    if (engine_.renderer() == renderer_.get()) engine_.setRenderer(nullptr);
    if (audio_) audio_->shutdown();  // the engine keeps the object, silent from now on
    if (loader_ && engine_.loaderIs(loader_)) loader_->decodeAhead(false);  // no decode outlives SDL
    frames_.reset();
    renderer_.reset();
    if (frameLog_) std::fclose(frameLog_);
    surface_.reset();
    window_.reset();
    SDL_Quit();
    if (options_.writableDir.empty()) removeGameFolder(engine_.writablePath());
}

bool SdlPlatform::setUp(std::string* error) {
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
    if (options_.kiosk && !headless) Kiosk::prepare();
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
        const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        window_.reset(
            SDL_CreateWindow("Zuva", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_, height_, flags));
        if (!window_) return fail(error, "the window");
        if (options_.fullscreen) {
            fullScreen_.set(window_.get(), true);
            SDL_GetWindowSize(window_.get(), &width_, &height_);
        }
        if (options_.kiosk) {
            kiosk_ = std::make_unique<Kiosk>(engine_);
            kiosk_->grab(window_.get());
        }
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
    const bool retained = window_ && !renderer_->context()->gpu;
    if (retained) renderer_->setScaledCopies(true);
    preparePictureCopies(retained);
    if (window_) frames_ = retained ? retainedFrames(*renderer_, window_.get()) : gpuFrames(*renderer_);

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

bool SdlPlatform::launch(eng::Application& app) {
    app_ = &app;
    engine_.setApplication(&app);
    app.initContextAttrs();
    return app.applicationDidFinishLaunching();
}

bool SdlPlatform::fail(std::string* error, const char* what) {
    if (error) *error = std::string("cannot set up ") + what + ": " + SDL_GetError();
    return false;
}

void SdlPlatform::setWindowIcon(const std::string& assetDir) {
    const std::string file = windowIconFile(assetDir);
    const SurfacePtr icon(file.empty() ? nullptr : IMG_Load(file.c_str()));
    if (!icon) {
        engine_.note("window: no icon beside the asset folder " + assetDir);
        return;
    }
    SDL_SetWindowIcon(window_.get(), icon.get());
}

std::unique_ptr<Platform> Platform::create(eng::Engine& engine, const Options& options, std::string* error) {
    auto p = std::make_unique<SdlPlatform>(engine, options);
    if (!p->setUp(error)) return nullptr;
    return p;
}

}  // namespace plat
