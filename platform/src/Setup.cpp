#include "SdlPlatform.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <filesystem>
#if defined(__linux__)
#include <unistd.h>
#endif

#include "eng/View.h"
#include "plat/DesktopHost.h"
#include "plat/sdl/AssetLoader.h"
#include "plat/sdl/MixerAudio.h"
#include "plat/sdl/PngChunks.h"
#include "plat/sdl/Workers.h"
#include "software/SoftwareRenderer.h"

namespace plat {

namespace {

// Whether no GPU is within this process's reach, told without loading a GL: on Linux a GPU is
// reached through a render node (/dev/dri/renderD*), and with none that the process may open,
// every GL it could load (Mesa's llvmpipe) draws on the CPU.
bool noGpuInReach() {
#if defined(__linux__) && !defined(__ANDROID__)
    std::error_code ec;
    for (const auto& node : std::filesystem::directory_iterator("/dev/dri", ec))
        if (node.path().filename().string().rfind("renderD", 0) == 0 && ::access(node.path().c_str(), R_OK | W_OK) == 0)
            return false;
    return true;
#else
    return false;
#endif
}

// Whether the renderer's GL draws on the CPU (Mesa's llvmpipe or softpipe, a virtual machine's
// or a remote desktop's software GL): it fills every pixel of every frame, where SDL's software
// renderer on the window's own pixels keeps them and draws only what changed.
bool glDrawsOnCpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::string(info.name).rfind("opengl", 0) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    const std::string gl = name ? reinterpret_cast<const char*>(name) : "";
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader"})
        if (gl.find(soft) != std::string::npos) return true;
    return false;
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

}  // namespace

SdlPlatform::~SdlPlatform() {
    if (engine_.renderer() == renderer_.get()) engine_.setRenderer(nullptr);
    if (audio_) audio_->shutdown();  // the engine keeps the object, silent from now on
    if (loader_ && engine_.loaderIs(loader_)) loader_->decodeAhead(false);
    if (workers_) workers_->stop();  // no decode outlives SDL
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
        const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        const auto openWindow = [&] {
            window_.reset(
                SDL_CreateWindow("Zuva", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_, height_, flags));
            if (!window_) return false;
            if (options_.fullscreen) {
                fullScreen_.set(window_.get(), true);
                SDL_GetWindowSize(window_.get(), &width_, &height_);
            }
            if (options_.kiosk) {
                kiosk_ = std::make_unique<Kiosk>(engine_);
                kiosk_->grab(window_.get());
            }
            setWindowIcon(dir);
            return true;
        };
        if (!openWindow()) return fail(error, "the window");
        // SDL's software renderer draws into the window's own pixels, never through a
        // texture of the whole window (which is what SDL would otherwise make on a GL).
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // Auto: the GPU, unless there is none to reach, or the GL turns out to draw on the CPU
        // (asked of the GL itself, once it is loaded for the window: that costs the GL's start
        // and the memory its libraries keep, measured in docs/PERFORMANCE.md). SDL told which
        // renderer to use (SDL_RENDER_DRIVER) uses it.
        using Drawing = Options::Drawing;
        Drawing drawing = options_.drawing;
        const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
        if (drawing == Drawing::Auto && !(asked && *asked) && noGpuInReach()) {
            engine_.note("window: no GPU within reach; drawing only what changes, in SDL's software renderer");
            drawing = Drawing::Software;
        }
        if (drawing != Drawing::Software) {
            r.reset(SDL_CreateRenderer(window_.get(), -1,
                                       SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                           SDL_RENDERER_TARGETTEXTURE));
            if (!r) {
                engine_.note(std::string("window: no GPU renderer (") + SDL_GetError() + "); drawing in SDL's software renderer");
            } else if (drawing == Drawing::Auto && !(asked && *asked) && glDrawsOnCpu(r.get())) {
                engine_.note("window: the GL draws on the CPU; drawing only what changes, in SDL's software renderer");
                r.reset();
                // A window of its own for the software renderer, not the one made over for the GL.
                if (!openWindow()) return fail(error, "the window");
            }
        }
        if (!r) r.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE));
        SDL_GetWindowSize(window_.get(), &width_, &height_);
    }
    if (!r) return fail(error, "the renderer");
    if (const char* log = SDL_getenv("ZUVA_FRAME_LOG"); log && *log) {
        frameLog_ = std::fopen(log, "w");
        if (frameLog_) std::setvbuf(frameLog_, nullptr, _IOLBF, 0);  // read while the game runs
    }
    // A window on SDL's software renderer keeps its pixels from frame to frame: each frame
    // draws again only the rectangles where it differs from the one shown.
    SDL_RendererInfo info{};
    const bool software = window_ && SDL_GetRendererInfo(r.get(), &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    const auto worldSize = [this] { return engine_.director().getWinSize(); };
    if (software) {
        auto drawing = std::make_unique<SoftwareRenderer>(std::move(r), worldSize);
        frames_ = softwareFrames(*drawing, window_.get());
        renderer_ = std::move(drawing);
    } else {
        renderer_ = std::make_unique<SdlRenderer>(std::move(r), worldSize);
        if (window_) frames_ = gpuFrames(*renderer_);
    }
    // A window's frames give back the pictures let go of after their present (showFrame).
    renderer_->context()->deferDestroy = frames_ != nullptr;

    // The game makes its view at launch; it covers the window.
    engine_.director().setViewMaker(
        [this](const std::string& name) { return std::make_unique<eng::View>(name, windowSize()); });
    if (eng::View* v = engine_.director().getView()) v->setFrameSize(windowSize());

    engine_.setAssetDir(dir);
    auto loader = std::make_unique<AssetLoader>(engine_, dir);
    loader_ = loader.get();
    // A window decodes pictures on workers, so making a scene never stops a frame; headless
    // runs decode as they go, which keeps them reproducible to the byte.
    // Two workers, shared by the pictures and the sounds.
    if (!headless) workers_ = std::make_shared<Workers>(2);
    loader_->decodeAhead(!headless, workers_);
    loader_->decodeFor(*renderer_->context());
    engine_.setLoader(std::move(loader));
    // Pictures no scene shows any more stay for a while within an idle budget. Headless, a
    // next round of the same activity then finds its background and most objects decoded
    // instead of decoding them again on the loop: 20 MiB keeps the autoplay over a thousand
    // times real time (docs/PERFORMANCE.md). A window decodes on the workers, so what it
    // forgets costs a worker's time, not a frame's; it keeps only a round's small objects
    // (2 MiB), not the scene before's large pages: the level screen's 18.5 MiB kept through
    // an activity were most of what the window held over a bare program.
    engine_.textures().setIdleBudget(headless ? size_t{20} << 20 : size_t{2} << 20);
    // And all pictures, held or idle, within 28 MiB where the scenes allow it: while the
    // level screen (18.5 MiB) fades into an activity (6-9 MiB) the idle ones keep a MiB or
    // two instead of adding up to 11 to both scenes; within an activity they keep their 20.
    engine_.textures().setBudget(size_t{28} << 20);
    engine_.setRenderer(renderer_.get());
    engine_.setHost(std::make_unique<DesktopHost>(engine_));
    if (options_.audio) {
        if (auto audio = MixerAudio::open(engine_, dir)) {
            audio->setMuted(options_.mute);
            audio->setWorkers(workers_);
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
    // The icon is a picture from outside the program like the pack's: its chunks are walked first.
    if (const std::string problem = file.empty() ? "" : pngFileChunkProblem(file); !problem.empty()) {
        engine_.log("window: the icon " + file + " is refused: " + problem);
        return;
    }
    const SurfacePtr icon(file.empty() ? nullptr : IMG_LoadTyped_RW(SDL_RWFromFile(file.c_str(), "rb"), 1, "PNG"));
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
