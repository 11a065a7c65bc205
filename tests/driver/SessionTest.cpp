// The session's clock and input, and the scene dump, over the headless harness with a stand-in
// application.

#include <gtest/gtest.h>

#include <sstream>

#include "Harness.h"
#include "drv/Dump.h"
#include "drv/Session.h"
#include "eng/Label.h"
#include "eng/Layer.h"
#include "eng/Sprite.h"

namespace {

// A layer that writes down every touch it hears, with the frame it came in.
class TouchBoard : public eng::Layer {
public:
    // The callbacks capture this, and both listeners are registered with the layer as their owner.
    // Each listener is filled in before it is moved into the engine, because the local pointer is
    // empty afterwards.
    bool init() override {
        if (!eng::Layer::init()) return false;
        auto l = eng::TouchListener::create();
        // Makes a callback for one phase. The inner lambda copies the phase pointer, which stays
        // good because the names passed are string literals.
        auto note = [this](const char* phase) {
            return [this, phase](eng::Touch* t) {
                // An entry reads like "began@1(100,200)": phase, engine frame, then the
                // coordinates cut to whole numbers.
                heard.push_back(std::string(phase) + "@" + std::to_string(eng::Engine::current().frameCount()) + "(" +
                                std::to_string(static_cast<int>(t->getLocation().x)) + "," +
                                std::to_string(static_cast<int>(t->getLocation().y)) + ")");
            };
        };
        // Began has to answer with a bool, unlike moved and ended, so it calls the noting function
        // from a lambda of its own.
        l->onTouchBegan = [note](eng::Touch* t) {
            note("began")(t);
            return true;
        };
        l->onTouchMoved = note("moved");
        l->onTouchEnded = note("ended");
        eng::Engine::current().events().addListener(std::move(l), this);
        auto k = eng::KeyListener::create();
        k->onKeyReleased = [this](eng::KeyCode c) { keys.push_back(c); };
        eng::Engine::current().events().addListener(std::move(k), this);
        return true;
    }
    std::vector<std::string> heard;
    std::vector<eng::KeyCode> keys;
};

class StandIn : public eng::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    // Pausing the director is what the trace reports. The volume change leaves no line, because
    // the harness's audio is not wrapped by the trace.
    void applicationDidEnterBackground() override {
        eng::Engine::current().director().pause();
        eng::Engine::current().audio().setBackgroundMusicVolume(0);
    }
    void applicationWillEnterForeground() override { eng::Engine::current().director().resume(); }
};

class SessionTest : public ::testing::Test {
protected:
    test::Harness h;
    StandIn app;
    std::ostringstream out;
    drv::Session* session = nullptr;
    // The trace needs the session's clock and the session needs the trace, so the lambda goes
    // through a pointer that SetUp fills in once both exist. Until then the time reads 0. The
    // order of these members matters: out and session come before trace, and trace before s.
    drv::Trace trace{&out, [this] { return session ? session->now() : 0.0; }};
    drv::Session s{h.engine, app, trace};
    TouchBoard* board = nullptr;
    void SetUp() override {
        session = &s;
        board = h.launch(eng::createNode<TouchBoard>());
    }
};

TEST_F(SessionTest, TheClockStepsWholeFramesOfOneSixtieth) {
    s.wait(0.5);
    EXPECT_EQ(s.frames(), 30);
    EXPECT_EQ(h.engine.frameCount(), 30u);
    // A wait below one frame still takes a whole one: 0.001 s is 0.06 of a frame and brings the
    // count from 30 to 31.
    s.wait(0.001);
    EXPECT_EQ(s.frames(), 31);
    EXPECT_NEAR(h.engine.gameTime(), 31.0 / 60.0, 1e-9);
    EXPECT_NEAR(s.now(), 31.0 / 60.0, 1e-12);
}

TEST_F(SessionTest, TouchesArriveInDesignCoordinatesOneFrameEach) {
    // A tap puts its began and ended in the same frame and uses one frame in all, so the down
    // after it lands in frame 2. Down, move and up then take one frame each.
    s.tap({100, 200});
    s.down({10, 20});
    s.move({30, 40});
    s.up({50, 60});
    EXPECT_EQ(board->heard, (std::vector<std::string>{"began@1(100,200)", "ended@1(100,200)", "began@2(10,20)",
                                                      "moved@3(30,40)", "ended@4(50,60)"}));
}

TEST_F(SessionTest, ADragMovesEveryFrameAlongTheLine) {
    // The moves divide the line evenly and the last one reaches the end point: thirds of (60,120)
    // give (20,40), (40,80) and (60,120). With one frame each for the press and the release, the
    // drag takes five.
    s.drag({0, 0}, {60, 120}, 0.05);  // three frames of moves
    EXPECT_EQ(board->heard, (std::vector<std::string>{"began@1(0,0)", "moved@2(20,40)", "moved@3(40,80)",
                                                      "moved@4(60,120)", "ended@5(60,120)"}));
}

TEST_F(SessionTest, KeysAndTheTripToTheBackground) {
    // The key uses one frame, which is why both clocks stand at 1/60 s when the observer is
    // attached.
    s.key(eng::KeyCode::Back);
    EXPECT_EQ(board->keys, std::vector<eng::KeyCode>{eng::KeyCode::Back});
    drv::TraceObserver observer(trace);
    h.engine.setObserver(&observer);
    s.background();
    s.wait(1);
    EXPECT_NEAR(h.engine.gameTime(), 1.0 / 60.0, 1e-9);  // the game's clock stood still
    s.foreground();
    h.engine.setObserver(nullptr);
    // The session's clock runs on while the game is paused: 1/60 s prints as 0.017, and the 60
    // frames of the wait bring it to 1.017. Going to the background and back adds no time of its
    // own.
    EXPECT_EQ(out.str(), "{\"t\":0.017,\"ev\":\"pause\"}\n{\"t\":1.017,\"ev\":\"resume\"}\n");
}

// The harness draws nothing, so screenshot has to return false and fill in the reason instead of
// claiming a file.
TEST_F(SessionTest, AScreenshotWithNoRendererIsAnError) {
    std::string why;
    EXPECT_FALSE(s.screenshot("x.png", &why));
    EXPECT_FALSE(why.empty());
}

// A squeezed layer like the game's screens, holding a sprite, a label and a child of a sprite.
TEST_F(SessionTest, TheDumpListsNodesWithBoxesOnScreen) {
    auto layer = eng::Layer::create();
    // The squeeze is around the middle, x 512. The picture's centre at 612 lands on 512 + 100 x
    // 0.8 = 592, and with a width of 80 its box starts at 592 - 40 = 552. The dump's pos keeps the
    // unsqueezed 612.
    layer->setScaleX(0.8f);
    auto pic = eng::Sprite::create("MS_Play.png");  // the harness's pictures are 100 x 80
    pic->setPosition(512 + 100, 400);
    pic->setTag(7);
    auto inner = eng::Sprite::create("star.png");
    inner->setPosition(0, 0);
    pic->addChild(std::move(inner), -1);
    layer->addChild(std::move(pic), 2);
    auto text = eng::Label::createWithTTF("Hi \"you\"", "CooperBlackStd.ttf", 20);
    text->setOpacity(128);
    layer->addChild(std::move(text), 1);
    h.launch(std::move(layer));
    s.dump();
    const std::string line = out.str();
    EXPECT_EQ(line.rfind("{\"t\":0.000,\"ev\":\"dump\",\"scene\":\"Layer\",\"nodes\":[{\"id\":0,\"parent\":null,"
                         "\"type\":\"Scene\"",
                         0),
              0u)
        << line;
    // The label comes first among the layer's children (lower z); its letters are not listed.
    EXPECT_NE(line.find("{\"id\":2,\"parent\":1,\"type\":\"Label\",\"text\":\"Hi \\\"you\\\"\",\"tag\":-1,\"z\":1,"),
              std::string::npos)
        << line;
    EXPECT_NE(line.find("\"opacity\":128"), std::string::npos);
    // 100 right of the centre, squeezed to 80: the 100 x 80 picture spans 80 units wide.
    EXPECT_NE(line.find("{\"id\":3,\"parent\":1,\"type\":\"Sprite\",\"image\":\"MS_Play.png\",\"tag\":7,\"z\":2,"
                        "\"pos\":[612,400],\"visible\":true,\"opacity\":255,\"color\":[255,255,255],"
                        "\"scale\":[1,1],\"rotation\":0,\"actions\":0,\"box\":[552,360,80,80]}"),
              std::string::npos)
        << line;
    // The star's z of -1 does not bring it before its parent: a node is listed first and its
    // children after, so it gets the next id.
    EXPECT_NE(line.find("{\"id\":4,\"parent\":3,\"type\":\"Sprite\",\"image\":\"star.png\",\"tag\":-1,\"z\":-1,"),
              std::string::npos)
        << line;
    // Five nodes take ids 0 to 4, so an id 5 would mean the label's letters had been listed.
    EXPECT_EQ(line.find("\"id\":5"), std::string::npos) << line;
    EXPECT_EQ(line.back(), '\n');
}

// A class derived from an engine type is listed under both names, the engine's as type and its own
// as class, while the scene takes the derived name. Plain engine nodes have no class field, as the
// sprite above shows.
TEST_F(SessionTest, TheDumpNamesTheGamesOwnClasses) {
    s.dump();
    EXPECT_NE(out.str().find("\"type\":\"Layer\",\"class\":\"TouchBoard\""), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("\"scene\":\"TouchBoard\""), std::string::npos);
}

}  // namespace
