/*
 * Answers a child's move with sounds and timed actions on the nodes it is given. The calls return
 * at once; later steps, such as lifting the input lock or changing the scene, sit at the end of an
 * action sequence and so depend on that node still running its actions.
 */
#include "frame/Feedback.h"

#include "app/Globals.h"
#include "app/TapSound.h"
#include "eng/Actions.h"
#include "eng/Assert.h"
#include "eng/Engine.h"
#include "frame/ActivityFrame.h"

using namespace eng::act;

namespace {

void tintFlash(eng::Node& target, eng::Color3B colour) {
    // Each flash ends on plain white, so a target that had another tint does not get it back.
    target.runAction(repeat(sequence(tintTo(0.3, colour), tintTo(0.3, 255, 255, 255)), 3));
}

}  // namespace

void lockInput() { eng::Engine::current().events().setEnabled(false); }
void unlockInput() { eng::Engine::current().events().setEnabled(true); }

unsigned playOnce(const std::string& file) {
    // The round is told first, so a spoken instruction stops before this sound starts.
    if (auto* round = ActivityFrame::running()) round->roundSounded();
    return eng::Engine::current().audio().playEffect(file, false, 1, 0, 1);
}

void sayWrongAnswer() {
    for (const char* sound : kWrongAnswerSounds) playOnce(sound);
}

void pressBounce(eng::Node& button) {
    TapSound();
    button.runAction(sequence(scaleTo(0.2, 0.9f), scaleTo(0.2, 1)));
}

void wordJump(eng::Label& word, double after) {
    for (int i = 0; i < word.getStringLength(); ++i) {
        eng::Node* letter = word.getLetter(i);
        if (!letter) continue;
        letter->runAction(sequence(delay(after + 0.2 * i),
                                   spawn(jumpBy(0.3, {0, 0}, 25, 1), easeBackIn(scaleTo(0.3, 1.3f))),
                                   scaleTo(0.2, 1)));
    }
}

void greenTintFlash(eng::Node& target) { tintFlash(target, {0, 255, 0}); }
void redTintFlash(eng::Node& target) { tintFlash(target, {255, 0, 0}); }

void praise(SettingPanel& panel, eng::Node& background) {
    panel.ParticleShow({DesignX(512), DesignY(562)}, false);
    // The panel is looked up again through its ref when the delay ends, and the praise is skipped
    // if it is gone.
    background.runAction(sequence(delay(0.5), call([ref = panel.ref()] {
        if (auto* p = static_cast<SettingPanel*>(ref.get())) p->Appretiation();
    })));
}

void rightAnswerGrow(eng::Node& target, SceneFactory nextScene, double pause) {
    // The scale at the call is the one restored, so the target should be at rest.
    const float scale = target.getScale();
    target.runAction(sequence(easeBackIn(scaleTo(0.5, scale + 0.25f)), scaleTo(0.3, scale), delay(pause),
                              call([nextScene] { nextRound(nextScene); })));
}

void wrongShake(eng::Node& target) {
    const float scale = target.getScale();
    target.runAction(sequence(easeBackIn(scaleTo(0.5, scale + 0.1f)), easeBackOut(scaleTo(0.7, scale)), delay(0.3),
                              call(unlockInput)));
    // The turns of 10, -20 and 10 degrees cancel out; two rounds take 1.6 s, just past the unlock
    // at 1.5 s.
    target.runAction(repeat(sequence(rotateBy(0.2, 10), rotateBy(0.2, -10), rotateBy(0.2, -10), rotateBy(0.2, 10)), 2));
}

void nextRound(SceneFactory nextScene) {
    ZUVA_ASSERT(nextScene, "nextRound without the activity's scene factory");
    eng::Engine::current().director().replaceScene(nextScene, 1.0);
}
