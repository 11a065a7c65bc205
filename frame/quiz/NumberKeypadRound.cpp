/*
 * Builds the number keypad and turns a touch into a number: unless the round is busy, the key
 * under the touch bounces and its tag goes to numberTapped.
 */
#include "frame/quiz/NumberKeypadRound.h"

#include "app/Globals.h"
#include "frame/Feedback.h"

void NumberKeypadRound::buildKeypad() {
    numberButtons = Keyboard::numbers(*this, !IsComputerCome, [this] { return busy(); });
    // Replaces the tag k set by Keyboard; keyAt works by index and is unaffected.
    for (int k = 0; k < numberButtons.size(); ++k) numberButtons.key(k).setTag(k + 1);
}

bool NumberKeypadRound::busy() const { return background->getNumberOfRunningActions() > 0; }

void NumberKeypadRound::touchBegan(eng::Vec2 at) {
    if (busy()) return;
    const int k = numberButtons.keyAt(at);
    if (k < 0) return;
    eng::Sprite& button = numberButtons.key(k);
    pressBounce(button);
    numberTapped(button.getTag());
}
