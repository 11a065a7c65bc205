#include "drv/Run.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "drv/Autoplay.h"
#include "drv/CommandLine.h"
#include "drv/Monkey.h"
#include "drv/Script.h"
#include "drv/Session.h"
#include "drv/Trace.h"
#include "eng/Engine.h"
#include "plat/DesktopHost.h"
#include "plat/Platform.h"
#include "plat/StopSignals.h"

namespace drv {

namespace {

void say(const std::string& line) { std::fprintf(stderr, "zuva: %s\n", line.c_str()); }

int badCommandLine(const std::string& message) {
    say(message);
    std::fputs(usage(), stderr);
    return 2;
}

bool folderOf(const std::string& file, std::string& folder) {
    const size_t slash = file.find_last_of('/');
    folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : file.substr(0, slash));
    struct stat st{};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Checked before a line runs, beyond its syntax: a screenshot's folder must be there.
std::string checkCommand(const Command& c) {
    std::string folder;
    if (c.kind == CommandKind::Screenshot && !folderOf(c.file, folder))
        return "screenshot: no folder '" + folder + "' for " + c.file;
    return {};
}

std::string tooLong() { return "a line is at most " + std::to_string(kMaxScriptLine) + " bytes; this one is longer"; }

int scriptError(int line, const std::string& message) {
    std::fprintf(stderr, "script:%d: %s\n", line, message.c_str());
    return 2;
}

plat::Options::Drawing drawingFrom(const std::string& word) {
    if (word == "gpu") return plat::Options::Drawing::Gpu;
    if (word == "software") return plat::Options::Drawing::Software;
    return plat::Options::Drawing::Auto;
}

// Everything a driven run needs, made and torn down in the right order: the trace outlives
// the engine (its services write to it), the platform goes before the engine.
class DrivenGame {
public:
    explicit DrivenGame(std::ostream* out) : trace_(out, [this] { return session_ ? session_->now() : 0.0; }) {}
    ~DrivenGame() {
        session_.reset();
        platform_.reset();
        if (engine_) engine_->setObserver(nullptr);
        engine_.reset();
    }
    DrivenGame(const DrivenGame&) = delete;
    DrivenGame& operator=(const DrivenGame&) = delete;

    // Null error on success.
    // `window`: played in a real window at the display's pace, drawn and shown frame by frame
    // (the window benchmarks read its frame log); otherwise headless. `scratchDir`: where the
    // game keeps all it writes (the home screen's picture and the share's copies of it); empty
    // for the user's data and Pictures folders.
    std::string setUp(const Invocation& inv, eng::Application& app, bool window = false,
                      const std::string& scratchDir = {}) {
        engine_ = std::make_unique<eng::Engine>();
        engine_->setVerbose(inv.verbose);
        if (inv.seed) engine_->setRandom(std::make_unique<eng::Random>(*inv.seed));
        plat::Options opt;
        opt.headless = !window;
        opt.width = inv.width;
        opt.height = inv.height;
        opt.assetDir = inv.assets;
        opt.writableDir = scratchDir;
        opt.audio = false;  // no device: the tracing audio hands out the ids
        opt.drawing = drawingFrom(inv.renderer);
        std::string error;
        platform_ = plat::Platform::create(*engine_, opt, &error);
        if (!platform_) return error.empty() ? "cannot set up the platform" : error;
        engine_->setAudio(std::make_unique<TracingAudio>(trace_));
        engine_->setAds(std::make_unique<TracingAds>(trace_, eng::makeLoggingAds(*engine_)));
        engine_->setHost(std::make_unique<TracingHost>(trace_, std::make_unique<plat::DesktopHost>(*engine_, scratchDir)));
        engine_->setObserver(&observer_);
        plat::Platform* p = platform_.get();
        session_ = std::make_unique<Session>(*engine_, app, trace_, [p](const std::string& path, std::string* why) {
            if (p->saveScreenshot(path)) return true;
            if (why) *why = "could not write " + path;
            return false;
        });
        if (window) session_->setFrame([p] { p->paceFrame(kFrame); });
        if (!platform_->launch(app)) return "the game did not start";
        return {};
    }

    Session& session() { return *session_; }
    Trace& trace() { return trace_; }

private:
    Trace trace_;
    TraceObserver observer_{trace_};
    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<plat::Platform> platform_;
    std::unique_ptr<Session> session_;
};

struct TraceFile {
    std::ofstream file;
    std::ostream* out = nullptr;
    bool open(const std::string& name) {
        if (name.empty()) return true;
        if (name == "-") {
            out = &std::cout;
            return true;
        }
        file.open(name, std::ios::out | std::ios::trunc);
        out = &file;
        return file.good();
    }
};

std::string traceFailure(const Invocation& inv, const Trace& trace) {
    return "could not write the trace " + (inv.trace == "-" ? std::string("to standard output") : inv.trace) + " (" +
           trace.failure() + ")";
}

// Opens the trace, sets the game up and launches it, then hands it to `body`.
int drive(const Invocation& inv, eng::Application& app,
          const std::function<int(DrivenGame&)>& body, bool window = false, const std::string& scratchDir = {}) {
    TraceFile traceFile;
    if (!traceFile.open(inv.trace)) {
        say("cannot write the trace " + inv.trace + ": " + std::strerror(errno));
        return 2;
    }
    DrivenGame game(traceFile.out);
    if (std::string error = game.setUp(inv, app, window, scratchDir); !error.empty()) {
        say(error);
        return 1;
    }
    const int code = body(game);
    game.trace().flush();
    if (game.trace().failed()) {
        say(traceFailure(inv, game.trace()));
        return 1;
    }
    return code;
}

int runHeadless(const Invocation& inv, eng::Application& app) {
    // A script from a file is checked whole before the game starts: nothing is half-done.
    std::vector<Command> commands;
    const bool fromStdin = inv.script == "-";
    if (!inv.script.empty() && !fromStdin) {
        // A folder opens as a stream on Linux and reads as empty: a script must be a file.
        struct stat st{};
        if (::stat(inv.script.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            say("cannot read the script " + inv.script + ": it is a folder, not a file");
            return 2;
        }
        std::ifstream in(inv.script);
        if (!in) {
            say("cannot read the script " + inv.script + ": " + std::strerror(errno));
            return 2;
        }
        int n = 0;
        std::string text;
        for (LineRead read; (read = readScriptLine(in, text)) != LineRead::End;) {
            if (read == LineRead::TooLong) return scriptError(n + 1, tooLong());
            ParseResult r = parseLine(text, ++n);
            if (!r.ok()) return scriptError(n, r.error);
            if (!r.command) continue;
            if (std::string why = checkCommand(*r.command); !why.empty()) return scriptError(n, why);
            commands.push_back(*r.command);
        }
        if (in.bad()) {
            say("cannot read the script " + inv.script + ": " + std::strerror(errno));
            return 2;
        }
    }
    return drive(inv, app, [&](DrivenGame& game) {
        Session& s = game.session();
        auto runOne = [&](const Command& c) {
            std::string why;
            const bool ok = s.run(c, &why);
            game.trace().flush();
            if (!ok) std::fprintf(stderr, "script:%d: %s\n", c.line, why.c_str());
            // A trace that stopped reaching its file ends the run: what follows would be lost.
            return ok && !game.trace().failed();
        };
        game.trace().flush();
        if (fromStdin) {
            // One line at a time, as it arrives, so that another program can drive the game.
            int n = 0;
            std::string text;
            for (LineRead read; !plat::stopSignal() && (read = readScriptLine(std::cin, text)) != LineRead::End;) {
                if (read == LineRead::TooLong) return scriptError(n + 1, tooLong());
                ParseResult r = parseLine(text, ++n);
                if (!r.ok()) return scriptError(n, r.error);
                if (!r.command) continue;
                if (std::string why = checkCommand(*r.command); !why.empty()) return scriptError(n, why);
                if (!runOne(*r.command)) return 1;
            }
        } else {
            for (const Command& c : commands)
                if (plat::stopSignal() || !runOne(c)) return 1;
        }
        game.trace().flush();
        return 0;
    });
}

int runMonkey(Invocation inv, eng::Application& app) {
    // A seed always, so that a failing run can be replayed: one is drawn when none is given.
    if (!inv.seed) inv.seed = std::random_device{}();
    MonkeyOptions options;
    options.events = inv.monkeyEvents;
    options.seed = *inv.seed;
    options.activity = inv.monkeyActivity;
    // The monkey presses the share button hundreds of times a run: the home screen's picture
    // and its shares go to a scratch folder that goes with the run, not into the user's data
    // and Pictures folders. The share is still made and saved in full, so its path is
    // exercised as a child gets it.
    std::string scratch = (std::filesystem::temp_directory_path() / "zuva-monkey-shares-XXXXXX").string();
    if (!::mkdtemp(scratch.data())) {
        say("cannot make a scratch folder for the monkey's shares in " +
            std::filesystem::temp_directory_path().string() + ": " + std::strerror(errno));
        return 1;
    }
    const int code = drive(inv, app, [&](DrivenGame& game) {
        const MonkeyReport report = monkey(game.session(), options);
        game.trace().flush();
        std::fputs(describe(report, options).c_str(), stdout);
        if (const int sig = plat::stopSignal())
            std::printf("monkey: stopped by signal %d after %lld events\n", sig, report.events);
        std::fflush(stdout);
        return report.failure.empty() ? 0 : 1;
    }, false, scratch);
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    return code;
}

int runAutoplay(const Invocation& inv, eng::Application& app) {
    if (!inv.screenshots.empty()) {
        ::mkdir(inv.screenshots.c_str(), 0755);
        struct stat st{};
        if (::stat(inv.screenshots.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            say("cannot make the screenshot folder " + inv.screenshots);
            return 2;
        }
    }
    // ZUVA_AUTOPLAY_WINDOW=1 plays it in a window, for the frame times of every scene change.
    const char* inWindow = std::getenv("ZUVA_AUTOPLAY_WINDOW");
    const bool window = inWindow && std::string(inWindow) == "1";
    return drive(inv, app, [&](DrivenGame& game) {
        AutoplayOptions options;
        options.secondsPerActivity = inv.autoplaySeconds;
        options.screenshotDir = inv.screenshots;
        const AutoplayReport report = autoplay(game.session(), options);
        game.trace().flush();
        std::string played, missing;
        for (int k : report.played) played += " " + std::to_string(k);
        for (int k : report.missing) missing += " " + std::to_string(k);
        std::printf("autoplay: played activities%s\n", played.empty() ? " (none)" : played.c_str());
        if (!missing.empty()) std::printf("autoplay: not there yet:%s\n", missing.c_str());
        for (const ActivityPlay& p : report.plays)
            std::printf("autoplay: activity %d %s: %d wrong and %d right moves, %d rounds finished\n", p.level,
                        p.scene.c_str(), p.wrongMoves, p.rightMoves, p.rounds);
        if (!report.pictures.empty())
            std::printf("autoplay: %zu pictures in %s\n", report.pictures.size(), inv.screenshots.c_str());
        if (!report.contactSheet.empty()) std::printf("autoplay: contact sheet %s\n", report.contactSheet.c_str());
        if (!report.error.empty()) {
            say("autoplay: " + report.error);
            return 1;
        }
        return 0;
    }, window);
}

int runWindow(const Invocation& inv, eng::Application& app, const Settings& settings) {
    eng::Engine engine;
    engine.setVerbose(inv.verbose);
    plat::Options opt;
    opt.fullscreen = settings.fullscreen || settings.kiosk;
    opt.kiosk = settings.kiosk;
    opt.musicVolume = settings.musicVolume;
    opt.voiceVolume = settings.voiceVolume;
    opt.effectVolume = settings.effectVolume;
    opt.drawing = drawingFrom(settings.renderer);
    opt.requireDisplay = true;
    opt.width = inv.width;
    opt.height = inv.height;
    opt.mute = inv.mute;
    opt.assetDir = inv.assets;
    std::string error;
    auto platform = plat::Platform::create(engine, opt, &error);
    if (!platform) {
        say(error.empty() ? "cannot open the window" : error);
        return 1;
    }
    const int code = platform->run(app);
    platform.reset();
    return code;
}

}  // namespace

// The window reads a parent's files, then the options over them. A driven run (tests, demos,
// bug reports) reads no file, so that it replays the same on every machine: options only.
Settings resolveSettings(const Invocation& inv) {
    std::vector<std::string> warnings;
    const Settings settings =
        loadSettings(inv.mode == Mode::Window ? settingsFiles() : std::vector<std::string>{}, inv.settings, warnings);
    for (const std::string& w : warnings) say("settings: " + w);
    return settings;
}

int runMain(int argc, char** argv, eng::Application& app, const SettingsHook& toGame) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const ParsedCommandLine parsed = parseCommandLine(args);
    if (!parsed.ok()) return badCommandLine(parsed.error);
    Invocation inv = parsed.invocation;
    const char* argv0 = argc > 0 ? argv[0] : nullptr;
    if (inv.mode == Mode::Help) {
        std::fputs(help().c_str(), stdout);
        return 0;
    }
    if (inv.mode == Mode::Version) {
        std::fputs(version().c_str(), stdout);
        return 0;
    }
    // The asset folder is settled before anything opens: a game without its pictures and
    // sounds would show a child nothing but placeholders.
    if (!inv.assets.empty()) {
        if (!plat::isAssetDir(inv.assets))
            return badCommandLine("--assets: '" + inv.assets + "' is not an asset folder (it has no CREDITS file)");
    } else {
        const plat::AssetSearch found = plat::findAssetDir(plat::executablePath(argv0));
        if (found.dir.empty()) {
            say("no asset folder found (the folder of the game's pictures and sounds, with its CREDITS file);");
            say(found.fromEnvironment ? "looked only in the folder ZUVA_ASSETS names:" : "looked in:");
            for (const std::string& place : found.places) std::fprintf(stderr, "  %s\n", place.c_str());
            say(found.fromEnvironment ? "set ZUVA_ASSETS to the asset folder or unset it, or name the folder with --assets DIR"
                                      : "reinstall the game, or name the folder with --assets DIR");
            return 1;
        }
        inv.assets = found.dir;
    }
    const Settings settings = resolveSettings(inv);
    if (toGame) toGame(settings);
    // From here on a stop signal winds the game down (see StopSignals.h), and then ends the
    // process by that signal, its files tidied.
    plat::catchStopSignals();
    int code = 0;
    switch (inv.mode) {
        case Mode::Help:
        case Mode::Version: break;
        case Mode::Headless: code = inv.monkeyEvents ? runMonkey(inv, app) : runHeadless(inv, app); break;
        case Mode::Autoplay: code = runAutoplay(inv, app); break;
        case Mode::Window: code = runWindow(inv, app, settings); break;
    }
    plat::endByStopSignal();
    return code;
}

}  // namespace drv
