#pragma once
// A round answered on the 20-key number keypad (counting, adding, taking away). Key k stands
// for the number k + 1 and carries it as its tag. These rounds never switch input off: while
// the background runs an action the round is busy, and taps on the keypad are ignored without
// a sound.

#include "frame/ActivityFrame.h"
#include "frame/quiz/Keyboard.h"

class NumberKeypadRound : public ActivityFrame {
protected:
    // The three share their row of the frame: the whole dressing, the computer's entrance, the
    // play area opening 1 s after creation.
    static constexpr FrameRow kFrameRow = FrameRow::entrance(1);

    NumberKeypadRound() : ActivityFrame(kFrameRow) {}

    // The keypad at z 0, transparent until the computer's entrance in the first round of a run.
    void buildKeypad();
    // The busy flag: the right answer's wait for the next round, the wrong answer's pause.
    bool busy() const;

    // The tapped key's number, after its press bounce.
    virtual void numberTapped(int number) = 0;
    // The number that answers the round.
    virtual int rightNumber() const = 0;

    Keyboard numberButtons;

private:
    void touchBegan(eng::Vec2 at) override;
    RoundAnswer answer() const override { return numberButtons.answer(rightNumber() - 1); }
    std::vector<FocusItem> focusItems() const override { return numberButtons.focusItems(); }
};
