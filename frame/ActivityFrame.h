#pragma once
// The skeleton every activity round stands on. An activity states its row of the frame table
// (which pieces of the common dressing it has, whether the computer makes its entrance, when
// its play area is revealed) and supplies its pieces; the frame builds every round in one order:
//
//   drawRound()       the activity's random draws for the round
//   the panel         the SettingPanel at z 10, IsLoadingSceenOpn set
//   the dressing      the common dressing of the row
//   buildPlayArea()   the activity's own play area (its own schedules start here)
//   roundSounds()     asked for ahead, decoded on the workers while the round comes in
//   the start         createPlayArea and BGObjEffect scheduled, the squeeze, the listeners

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/KeyFocus.h"
#include "eng/Events.h"
#include "eng/Layer.h"
#include "eng/Math.h"
#include "eng/Scene.h"
#include "eng/Sprite.h"
#include "frame/ActivityAnswer.h"
#include "frame/SettingPanel.h"

// How the four background objects come.
enum class BackgroundObjects { None, PopIn, FullScale };
// Where the computer stands: absent, always in its place, or sliding in once per run.
enum class ComputerStand { None, InPlace, Entrance };

// One row of the frame table.
struct FrameRow {
    const char* background = "Common_BG.png";
    bool butterflies = true;
    BackgroundObjects objects = BackgroundObjects::PopIn;
    bool starlight = true;
    ComputerStand computer = ComputerStand::Entrance;
    double playAreaAfter = 0;  // seconds after creation; 0: the activity has no createPlayArea
    bool wander = true;        // BGObjEffect, 3 s after creation

    // The rows most activities share.
    // The whole dressing and the computer's entrance; the play area `after` s after creation.
    static constexpr FrameRow entrance(double after) {
        FrameRow row;
        row.playAreaAfter = after;
        return row;
    }
    // The whole dressing in place from creation on: no entrance, no pop-in, no createPlayArea.
    static constexpr FrameRow inPlace() {
        FrameRow row;
        row.objects = BackgroundObjects::FullScale;
        row.computer = ComputerStand::InPlace;
        return row;
    }
};

// Every activity states its own answer (ActivityAnswer) beside its code.
class ActivityFrame : public eng::Layer, public ActivityAnswer {
public:
    // Builds the round in the frame's order; an activity supplies its pieces, not the order.
    bool init() final;
    const eng::Node* leaveButton() const override { return panel ? panel->levelButton() : nullptr; }

    // The common opening, then the activity's reveal: at once when the computer is already in
    // place, otherwise at the end of its entrance.
    void createPlayArea();
    // Three 5 s moves of each background object, the last one home; it starts itself again.
    void BGObjEffect();

    // The running round, when the running scene is an activity's.
    static ActivityFrame* running();
    // A sound of the round's own (a word, a wrong answer's sound): the spoken instruction gives
    // way to it, stopping if it still sounds and waiting if it has not come yet.
    void roundSounded();
    // The round has been answered right: the instruction, if it has not come yet, is left to
    // the next round.
    void answeredRight();

protected:
    explicit ActivityFrame(const FrameRow& row) : row_(row) {}

    // The round's random draws, before anything is made.
    virtual void drawRound() {}
    // The activity's own play area, over the dressing.
    virtual void buildPlayArea() = 0;
    // Every sound of the round's own it can play (its words, a wrong answer's sounds), known
    // once the round is drawn. Only this round's: an activity's whole catalogue of voices would
    // sit decoded for nothing. The panel's praises, the tap and the instruction are asked for
    // where they are made.
    virtual std::vector<std::string> roundSounds() const = 0;

    // The activity's own reveal of its play area.
    virtual void revealPlayArea() {}
    // The end of the computer's entrance; activities whose keys were hidden fade them in here.
    virtual void computerArrived() { revealPlayArea(); }

    // What the keys can press in the round, in a reading order that fits the screen (never
    // one that tells the right answer); the focus starts on the first. The panel's level
    // button follows them.
    virtual std::vector<FocusItem> focusItems() const = 0;

    // The touch point is stored (in layer coordinates) before each handler runs.
    virtual void touchBegan(eng::Vec2 at) { (void)at; }
    virtual void touchMoved(eng::Vec2 at) { (void)at; }
    virtual void touchEnded(eng::Vec2 at) { (void)at; }
    // The back key is the panel's; an activity's own key handler does nothing.
    virtual void keyReleased(eng::KeyCode key) { (void)key; }

    SettingPanel* panel = nullptr;
    eng::Sprite* background = nullptr;
    eng::Sprite* computer = nullptr;
    std::array<eng::Sprite*, 4> backgroundObjects{};
    eng::Vec2 touchPoint;

private:
    // The spoken instruction, `after` s from now, once per visit of the activity.
    void instructSoon(double after);
    void instruct(int activity);
    void quietInstruction();

    void attachPanel();
    void dressFrame();
    void askForRoundSounds() const;
    void startFrame();
    void listen();

    FrameRow row_;
    int instructionTries_ = 0;
    unsigned instructionId_ = 0;  // while it may still sound
    double instructionAt_ = 0;
    bool answeredRight_ = false;
    double lastRoundSound_ = -1e9;  // game time
};

// "V1_Object_%d.png" with 3 gives "V1_Object_3.png".
std::string numbered(std::string_view pattern, int n);

// first, first + 1, ..., first + count - 1 in a uniformly shuffled order (the round's choices
// are its first entries, so they never repeat within a round).
std::vector<int> shuffledOrder(int count, int first = 0);

// The soft glow of "AttractionParticle.plist" behind a picture, centred on it; grouped particles
// travel with the picture.
void glowBehind(eng::Node& picture, bool grouped);
