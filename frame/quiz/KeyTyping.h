#pragma once
// The physical keyboard of a desktop types on the keys under the computer: a letter key taps
// that letter's key, a digit the number's key, two digits within a second the numbers 10 to 20.
// A typed key is a tap at the key's centre, posted as a touch, so it goes through the very same
// handling as a finger: the input locks, the busy flags and the tap sound all hold. A key is
// judged when it is pressed, as a finger's tap then would be: a 1 or 2 pressed while the round
// is busy is dropped, not kept for a second digit and tapped after the busy time. One key makes
// one tap, and never two in a frame.

#include <functional>
#include <memory>
#include <vector>

#include "app/KeyTaps.h"

#include "eng/Events.h"
#include "eng/Node.h"
#include "eng/Sprite.h"

class KeyTyping : public eng::Node {
public:
    // Key k of `keys` is the letter 'a' + k (letters) or the number k + 1 (numbers).
    // `busy`, when given, says whether the round ignores taps on the keys right now.
    static std::unique_ptr<KeyTyping> create(std::vector<eng::Sprite*> keys, bool letters,
                                             std::function<bool()> busy = nullptr);
    const char* typeName() const override { return "KeyTyping"; }
    bool init() override;

    // A second digit has this long to join the first.
    static constexpr double kSecondDigit = 1.0;

private:
    void pressed(eng::KeyCode key);
    void digit(int d);
    void tapKey(int k);

    std::vector<eng::Sprite*> keys_;  // the layer's key sprites; the layer owns them and this node
    bool letters_ = true;
    std::function<bool()> busy_;
    KeyTaps taps_{*this, "typed tap"};
    int firstDigit_ = 0;  // 1 or 2 while it waits for a second digit, else 0
};
