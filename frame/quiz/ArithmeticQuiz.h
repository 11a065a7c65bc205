#pragma once
// A round of the sums (adding, taking away): first operand, the sign, second operand, "=" and
// "?" on the computer, the 20-key keypad below; the child taps the answer. The activities differ
// in their sign and in how the operands follow from the answer.

#include <array>
#include <string>
#include <vector>

#include "frame/quiz/NumberKeypadRound.h"
#include "eng/Label.h"
#include "frame/Feedback.h"

struct Operands {
    int first, second;
};

struct ArithmeticContent {
    const char* sign;
    Operands (*operands)(int answer);  // the one question asked for each answer
    SceneFactory nextScene;
};

class ArithmeticQuiz : public NumberKeypadRound {
protected:
    explicit ArithmeticQuiz(const ArithmeticContent& content);

    std::vector<int> answerOrder;  // entry 0 is the round's answer
    eng::Label* signLabel = nullptr;
    eng::Label* equalsLabel = nullptr;
    std::array<eng::Label*, 2> operandLabels{};
    eng::Label* questionLabel = nullptr;  // tagged with the answer

private:
    // The round's answer, 3 to 20.
    void drawRound() override;
    // The keypad, then the question, transparent until createPlayArea.
    void buildPlayArea() override;
    // A wrong sum's sounds and the answer's number, spoken when it is found.
    std::vector<std::string> roundSounds() const override;
    void computerArrived() override;
    void numberTapped(int number) override;
    int rightNumber() const override { return questionLabel->getTag(); }

    ArithmeticContent content_;
};
