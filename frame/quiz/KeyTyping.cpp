#include "frame/quiz/KeyTyping.h"

#include "eng/Engine.h"

namespace {
constexpr const char* kWaitForSecond = "second digit";
}  // namespace

std::unique_ptr<KeyTyping> KeyTyping::create(std::vector<eng::Sprite*> keys, bool letters,
                                             std::function<bool()> busy) {
    auto typing = eng::createNode<KeyTyping>();
    typing->keys_ = std::move(keys);
    typing->letters_ = letters;
    typing->busy_ = std::move(busy);
    return typing;
}

bool KeyTyping::init() {
    auto listener = eng::KeyListener::create();
    listener->onKeyPressed = [this](eng::KeyCode key) { pressed(key); };
    eng::Engine::current().events().addListener(std::move(listener), this);
    return true;
}

void KeyTyping::pressed(eng::KeyCode key) {
    const int code = static_cast<int>(key);
    if (letters_) {
        const int k = code - static_cast<int>(eng::KeyCode::A);
        if (k >= 0 && k < 26) tapKey(k);
        return;
    }
    const int d = code - static_cast<int>(eng::KeyCode::Num0);
    if (d >= 0 && d <= 9) digit(d);
}

// 1 and 2 may begin 10 to 20, so they wait a second for a digit that makes one; any other
// digit, or a second one that makes no number here, stands alone.
void KeyTyping::digit(int d) {
    if (firstDigit_ != 0) {
        const int number = firstDigit_ * 10 + d;
        const int first = firstDigit_;
        firstDigit_ = 0;
        unschedule(kWaitForSecond);
        if (number <= static_cast<int>(keys_.size())) {
            tapKey(number - 1);
            return;
        }
        tapKey(first - 1);
    }
    if (d == 0) return;  // no key shows 0
    if ((d == 1 || d == 2) && static_cast<int>(keys_.size()) >= 10) {
        // A finger's tap now would be ignored: so is the key, and nothing waits for a second.
        if (busy_ && busy_()) return;
        firstDigit_ = d;
        scheduleOnce(
            [this] {
                const int first = firstDigit_;
                firstDigit_ = 0;
                if (first != 0) tapKey(first - 1);
            },
            kSecondDigit, kWaitForSecond);
        return;
    }
    if (d <= static_cast<int>(keys_.size())) tapKey(d - 1);
}

void KeyTyping::tapKey(int k) {
    const eng::Sprite& key = *keys_[static_cast<size_t>(k)];
    taps_.tap(key.getParent()->convertToWorldSpace(key.getPosition()));
}
