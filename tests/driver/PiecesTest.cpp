// The driver's pieces on their own: script lines, the command line, JSON, the trace's services.

#include <gtest/gtest.h>

#include <sstream>

#include "Harness.h"
#include "drv/CommandLine.h"
#include "drv/Json.h"
#include "drv/Script.h"
#include "drv/Trace.h"

namespace {

using drv::CommandKind;

// Calls the driver's parsers and writers directly, without starting the program, and compares what
// comes back with tables of expected values or messages. Script lines go through `parseLine`,
// whose result holds an error, a command, or neither. Argument lists go through
// `parseCommandLine`, which gives a mode with its values or an error. The last cases wrap audio,
// ads and host in their tracing versions, or hang an observer on the engine, and let them all
// write to one string stream. The time comes from a field the test sets, so the trace can be
// compared as exact text.
struct GoodLine {
    const char* text;
    CommandKind kind;
    std::vector<double> numbers;
};

TEST(Script, ReadsEveryCommand) {
    // Blanks around a command are dropped, coordinates may be negative, and an exponent is read,
    // so `1e2` gives 100.
    const GoodLine cases[] = {
        {"wait 1.5", CommandKind::Wait, {1.5}},
        {"  tap 10 20  ", CommandKind::Tap, {10, 20}},
        {"down -5 7.25", CommandKind::Down, {-5, 7.25}},
        {"move 1e2 3", CommandKind::Move, {100, 3}},
        {"up 0 0", CommandKind::Up, {0, 0}},
        {"drag 1 2 3 4 0.5", CommandKind::Drag, {1, 2, 3, 4, 0.5}},
        {"background", CommandKind::Background, {}},
        {"foreground", CommandKind::Foreground, {}},
        {"dump", CommandKind::Dump, {}},
    };
    for (const GoodLine& c : cases) {
        const drv::ParseResult r = drv::parseLine(c.text, 7);
        // Being ok is not enough to read the command: a blank line is ok as well and holds none.
        // Both are asserted before the pointer-like `command` is used.
        ASSERT_TRUE(r.ok()) << c.text << ": " << r.error;
        ASSERT_TRUE(r.command) << c.text;
        EXPECT_EQ(r.command->kind, c.kind) << c.text;
        EXPECT_EQ(r.command->numbers, c.numbers) << c.text;
        // The number handed to `parseLine` comes back in the command, so whoever runs it can still
        // say which line it came from.
        EXPECT_EQ(r.command->line, 7);
    }
}

TEST(Script, KeysAndFiles) {
    EXPECT_EQ(drv::parseLine("key back", 1).command->key, eng::KeyCode::Back);
    // `escape` is a second name for the same key as `back`.
    EXPECT_EQ(drv::parseLine("key escape", 1).command->key, eng::KeyCode::Back);
    EXPECT_EQ(drv::parseLine("key Q", 1).command->key, eng::KeyCode::Q);
    EXPECT_EQ(drv::parseLine("key 7", 1).command->key, eng::KeyCode::Num7);
    EXPECT_EQ(drv::parseLine("key space", 1).command->key, eng::KeyCode::Space);
    EXPECT_EQ(drv::parseLine("key enter", 1).command->key, eng::KeyCode::Enter);
    EXPECT_EQ(drv::parseLine("key wheel-forward", 1).command->key, eng::KeyCode::WheelForward);
    // The file name is the rest of the line, so a blank inside it does not end it.
    EXPECT_EQ(drv::parseLine("screenshot out/my shot.png", 1).command->file, "out/my shot.png");
}

TEST(Script, BlankAndCommentLinesAreNothing) {
    // The last text would be refused as a `tap` with bad numbers if the `#` behind its blanks were
    // not seen first.
    for (const char* text : {"", "   ", "# wait 1", "  # tap x y"}) {
        const drv::ParseResult r = drv::parseLine(text, 1);
        EXPECT_TRUE(r.ok()) << text;
        EXPECT_FALSE(r.command) << text;
    }
}

TEST(Script, MalformedLinesSayWhy) {
    // Each message is a part of the error expected. `nan` and `inf` need refusing on purpose,
    // since the C library's number reading takes both. A negative number is wrong only where it is
    // a duration: the last of `drag`, or the one of `wait`. Command names keep their case, so
    // `Wait` is unknown.
    const std::pair<const char*, const char*> cases[] = {
        {"jump 1 2", "unknown command 'jump'"},
        {"wait", "wait takes 1 number, got 0"},
        {"tap 10", "tap takes 2 numbers, got 1"},
        {"tap 10 20 30", "tap takes 2 numbers, got 3"},
        {"tap ten 20", "'ten' is not a number"},
        {"tap 10 20px", "'20px' is not a number"},
        {"wait nan", "'nan' is not a number"},
        {"wait inf", "'inf' is not a number"},
        {"wait -1", "cannot be negative"},
        {"drag 0 0 1 1 -2", "cannot be negative"},
        {"key", "key needs one key name"},
        {"key hyperspace", "unknown key 'hyperspace'"},
        {"screenshot", "screenshot needs a file name"},
        {"dump now", "dump takes 0 numbers, got 1"},
        {"Wait 1", "unknown command 'Wait'"},
    };
    for (const auto& [text, message] : cases) {
        const drv::ParseResult r = drv::parseLine(text, 3);
        EXPECT_FALSE(r.ok()) << text;
        EXPECT_NE(r.error.find(message), std::string::npos) << text << " -> " << r.error;
    }
}

TEST(Script, WaitsAreWholeFramesRoundedUp) {
    // At 60 frames a second 0.01 s is 0.6 of a frame and becomes 1, and 0.02 s is 1.2 and becomes
    // 2. A sixtieth must stay 1: rounding up may not turn a tiny floating-point excess into
    // another frame.
    const std::pair<double, long long> cases[] = {{0, 0}, {1.0 / 60, 1}, {0.5, 30}, {1, 60}, {0.01, 1}, {600, 36000}, {0.02, 2}};
    for (const auto& [seconds, frames] : cases) EXPECT_EQ(drv::framesFor(seconds), frames) << seconds;
}

TEST(CommandLine, PicksTheMode) {
    using drv::Mode;
    // No arguments at all means a window. `--autoplay` stands with or without its seconds, so the
    // parser has to tell a following number from the next option.
    const std::pair<std::vector<std::string>, Mode> cases[] = {
        {{}, Mode::Window},
        {{"--fullscreen"}, Mode::Window},
        {{"--windowed", "800x600"}, Mode::Window},
        {{"--headless", "--script", "-", "--trace", "-", "--seed", "7", "--size", "640x480"}, Mode::Headless},
        {{"--autoplay"}, Mode::Autoplay},
        {{"--autoplay", "30", "--screenshots", "shots"}, Mode::Autoplay},
        {{"--help"}, Mode::Help},
        {{"--version"}, Mode::Version},
        {{"--mute", "--windowed", "800x600"}, Mode::Window},
    };
    for (const auto& [args, mode] : cases) {
        const drv::ParsedCommandLine p = drv::parseCommandLine(args);
        ASSERT_TRUE(p.ok()) << p.error;
        EXPECT_EQ(p.invocation.mode, mode);
    }
    const auto p = drv::parseCommandLine({"--headless", "--seed", "7", "--size", "640x480"});
    EXPECT_EQ(*p.invocation.seed, 7u);
    EXPECT_EQ(p.invocation.width, 640);
    EXPECT_EQ(p.invocation.height, 480);
    EXPECT_EQ(drv::parseCommandLine({"--autoplay", "30"}).invocation.autoplaySeconds, 30);
    // The width when no `--size` is given.
    EXPECT_EQ(drv::parseCommandLine({"--headless"}).invocation.width, 1280);
}

TEST(CommandLine, RejectsBadFlagsInOneLine) {
    // Each entry is one whole command line. Some values lie just outside their range, such as 3601
    // seconds or 100000001 events. Others are options without the mode they belong to, such as
    // `--script` without `--headless`, or two that exclude each other. `1e6` is refused as a count
    // of events, though a script's numbers may have an exponent.
    const std::vector<std::vector<std::string>> cases = {
        {"--frobnicate"}, {"--windowed"}, {"--windowed", "800"}, {"--windowed", "axb"}, {"--size", "0x0"},
        {"--headless", "--seed", "-3"}, {"--headless", "--seed", "x"}, {"--script", "a.txt"},
        {"--headless", "--autoplay"}, {"--headless", "--fullscreen"}, {"--screenshots", "d"},
        {"--autoplay", "--script", "a.txt"}, {"--headless", "--trace"},
        {"--autoplay", "0.5"}, {"--autoplay", "3601"}, {"--headless", "--monkey", "0"},
        {"--headless", "--monkey", "100000001"}, {"--headless", "--monkey", "1e6"}, {"--monkey", "10"},
        {"--autoplay", "--monkey", "10"}, {"--headless", "--monkey", "10", "--script", "a.txt"},
        {"--headless", "--in-activity", "3"}, {"--headless", "--monkey", "10", "--in-activity", "15"},
    };
    for (const auto& args : cases) {
        const drv::ParsedCommandLine p = drv::parseCommandLine(args);
        EXPECT_FALSE(p.ok()) << args[0];
        // The error has to fit on one line, as the program prints it above its usage.
        EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
    }
}

TEST(Json, EscapesStringsAndFormatsNumbers) {
    std::string s;
    drv::appendJsonString(s, "a\"b\\c\nd\te\x01 \xc3\xa9");
    EXPECT_EQ(s, "\"a\\\"b\\\\c\\nd\\te\\u0001 \xc3\xa9\"");
    // As a double, 0.3f is about 0.300000012; the rounding hides that tail.
    EXPECT_EQ(drv::formatNumber(0.3f), "0.3");
    // What rounds to nothing loses its sign too: "0", not "-0".
    EXPECT_EQ(drv::formatNumber(-0.0001), "0");
    EXPECT_EQ(drv::formatNumber(12), "12");
    // Two decimals are a limit, not a width: 102.40 is written without its last zero.
    EXPECT_EQ(drv::formatNumber(102.4f, 2), "102.4");
    // JSON has no infinity, so `null` stands in its place.
    EXPECT_EQ(drv::formatNumber(1.0 / 0.0), "null");
    EXPECT_EQ(drv::JsonObject().str("k", "v").integer("n", -2).boolean("b", false).null("z").done(),
              "{\"k\":\"v\",\"n\":-2,\"b\":false,\"z\":null}");
}

// The services as the trace sees them, on a clock the test sets.
class TraceTest : public ::testing::Test {
protected:
    // The order of these fields matters: `trace` keeps a pointer to `out` and reads `clock`
    // through `this`, so it is declared last and destroyed first.
    test::Harness h;
    std::ostringstream out;
    double clock = 0;
    // The lambda reads `clock` when it is called, not when the trace is made, so assigning to the
    // field moves the time of the lines that follow.
    drv::Trace trace{&out, [this] { return clock; }};
};

TEST_F(TraceTest, SoundsAdsAndHostCallsAreLines) {
    drv::TracingAudio audio(trace);
    drv::TracingAds ads(trace, eng::makeLoggingAds(h.engine));
    auto offered = std::make_unique<test::RecordingHost>();
    offered->offer("com/zuva/zuva/AppActivity", "callShare", "(Ljava/lang/String;)V");
    // Taken before the move below, which gives the host to `TracingHost`. The pointer is good for
    // as long as `host` lives.
    test::RecordingHost* inner = offered.get();
    drv::TracingHost host(trace, std::move(offered));

    audio.playBackgroundMusic("VavAvivivBGMusic.mp3", true);
    audio.setBackgroundMusicVolume(0.3f);
    // The two lines already written keep 0.000; those after this carry 1.250.
    clock = 1.25;
    const unsigned first = audio.playEffect("tap button.mp3", false, 1, 0, 1);
    const unsigned second = audio.playEffect("say \"hi\".mp3", false, 1, 0, 1);
    audio.stopEffect(first);
    audio.stopAllEffects();
    ads.setup();
    ads.showFullScreenAd();
    ads.showBannerAd();
    // A method that is not there is traced at the lookup, with a null argument, since no call can
    // follow. One that is found gets its line when it is called, with the argument.
    EXPECT_FALSE(host.findStaticMethod("com/zuva/zuva/AppActivity", "nothing", "()V"));
    auto share = host.findStaticMethod("com/zuva/zuva/AppActivity", "callShare", "(Ljava/lang/String;)V");
    ASSERT_TRUE(share);
    share("/HomeScreen.png");

    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.3f);
    // The traced call was also passed on to the host inside, once.
    EXPECT_EQ(inner->calls.size(), 1u);
    // The whole text is compared, so an extra line, a lost one or a changed order of keys fails
    // here.
    EXPECT_EQ(out.str(),
              "{\"t\":0.000,\"ev\":\"music\",\"name\":\"VavAvivivBGMusic.mp3\",\"loop\":true}\n"
              "{\"t\":0.000,\"ev\":\"volume\",\"value\":0.3}\n"
              "{\"t\":1.250,\"ev\":\"effect\",\"name\":\"tap button.mp3\",\"id\":1}\n"
              "{\"t\":1.250,\"ev\":\"effect\",\"name\":\"say \\\"hi\\\".mp3\",\"id\":2}\n"
              "{\"t\":1.250,\"ev\":\"stop\",\"id\":1}\n"
              "{\"t\":1.250,\"ev\":\"stopall\"}\n"
              "{\"t\":1.250,\"ev\":\"ad\",\"kind\":\"setup\"}\n"
              "{\"t\":1.250,\"ev\":\"ad\",\"kind\":\"fullscreen\"}\n"
              "{\"t\":1.250,\"ev\":\"ad\",\"kind\":\"banner\"}\n"
              "{\"t\":1.250,\"ev\":\"host\",\"class\":\"com/zuva/zuva/AppActivity\",\"method\":\"nothing\",\"arg\":null,\"found\":false}\n"
              "{\"t\":1.250,\"ev\":\"host\",\"class\":\"com/zuva/zuva/AppActivity\",\"method\":\"callShare\",\"arg\":\"/HomeScreen.png\",\"found\":true}\n");
    // The log (the trace, and the terminal with --verbose) says plainly that no ad is ever shown.
    std::vector<std::string> adLines;
    // The harness gathers the engine's whole log; only the lines that begin with `ads:` count, one
    // for each of the three calls above.
    for (const std::string& l : h.logs)
        if (l.rfind("ads:", 0) == 0) adLines.push_back(l);
    ASSERT_EQ(adLines.size(), 3u);
    for (const std::string& l : adLines) {
        EXPECT_NE(l.find("no advertising in this build"), std::string::npos) << l;
        EXPECT_EQ(l.find("requested"), std::string::npos) << l;
    }
}

TEST_F(TraceTest, TheEnginesOwnEventsAreLines) {
    drv::TraceObserver observer(trace);
    // The engine outlives this local observer, so it must be taken off again before the case ends.
    h.engine.setObserver(&observer);
    h.engine.events().setEnabled(false);
    h.engine.events().setEnabled(false);  // no change, no line
    h.engine.events().setEnabled(true);
    h.engine.director().pause();
    h.engine.director().resume();
    h.engine.reportMissing("nope.png", "missing");
    h.engine.reportMissing("nope.png", "missing");  // once per name
    // Only the last part of the path reaches the trace, so a trace does not depend on whose home
    // folder it ran in.
    observer.onCapture("/home/someone/.local/share/zuva/HomeScreen.png");
    h.launch(eng::Layer::create());
    h.engine.setObserver(nullptr);
    EXPECT_EQ(out.str(),
              "{\"t\":0.000,\"ev\":\"input\",\"enabled\":false}\n"
              "{\"t\":0.000,\"ev\":\"input\",\"enabled\":true}\n"
              "{\"t\":0.000,\"ev\":\"pause\"}\n"
              "{\"t\":0.000,\"ev\":\"resume\"}\n"
              "{\"t\":0.000,\"ev\":\"missing\",\"file\":\"nope.png\"}\n"
              "{\"t\":0.000,\"ev\":\"capture\",\"file\":\"HomeScreen.png\"}\n"
              "{\"t\":0.000,\"ev\":\"scene\",\"name\":\"Layer\"}\n");
    // The launch is the one scene counted; pausing and resuming add none.
    EXPECT_EQ(trace.scenesStarted(), 1);
    EXPECT_EQ(trace.sceneName(), "Layer");
}

}  // namespace
