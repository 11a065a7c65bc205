/*
 * Runs a sum with a hidden result, answered on a number keypad. The draw fixes the answer before
 * anything is built; the content then supplies two operands for it, and the question label carries
 * it in its tag until a number is tapped. A wrong tap leaves the question standing, while the
 * right one fills in the number and leads to the next round.
 */
#include "frame/quiz/ArithmeticQuiz.h"

#include <string>

#include "app/Globals.h"
#include "eng/Actions.h"

namespace {

constexpr int kLeastAnswer = 3;
constexpr int kAnswers = 18;  // 3 to 20
constexpr const char* kFont = "CooperBlackStd.ttf";
constexpr eng::Vec2 kSignPlace{516, 608};
constexpr eng::Vec2 kEqualsPlace{516, 536};
constexpr std::array<eng::Vec2, 2> kOperandPlaces{{{406, 612}, {626, 612}}};
constexpr eng::Vec2 kQuestionPlace{515, 473};
constexpr float kSignSize = 130;
constexpr float kEqualsSize = 100;
constexpr float kOperandSize = 55;
constexpr float kQuestionSize = 60;
constexpr const char* kVoice = "Numeric_Vocal_%d.mp3";  // numbered by the number itself
// The question fades in this long after createPlayArea begins.
constexpr double kQuestionAfter = 1;
// The completion particles burst this far above the computer.
constexpr float kBurstAbove = 150;
constexpr double kNextRoundAfter = 0.8;
// Keeps the background busy while the fade to the next round runs.
constexpr double kFadeCover = 0.5;
// After a wrong answer the keypad rests for 0.5 + 0.8 s.
constexpr double kWrongRestFirst = 0.5;
constexpr double kWrongRestThen = 0.8;

}  // namespace

ArithmeticQuiz::ArithmeticQuiz(const ArithmeticContent& content) : NumberKeypadRound(), content_(content) {}

// Only the first entry is used here as the answer; drawing it first lets both the labels and the
// list of sounds rely on it.
void ArithmeticQuiz::drawRound() { answerOrder = shuffledOrder(kAnswers, kLeastAnswer); }

void ArithmeticQuiz::buildPlayArea() {
    using namespace eng::act;
    buildKeypad();

    // With an answer of 7, the operands come from content_.operands(7) and the question label is
    // tagged 7.
    const int answer = answerOrder[0];
    auto text = [this](const std::string& s, float size, eng::Vec2 at) {
        auto* label = addChild(eng::Label::createWithTTF(s, kFont, size));
        label->setPosition(at);
        label->enableShadow({0, 0, 0, 255}, {3, -4}, 1);
        // Labels start transparent and stay so until the scheduled fade below.
        label->setOpacity(0);
        return label;
    };
    signLabel = text(content_.sign, kSignSize, kSignPlace);
    equalsLabel = text("=", kEqualsSize, kEqualsPlace);
    for (size_t i = 0; i < operandLabels.size(); ++i) operandLabels[i] = text("0", kOperandSize, kOperandPlaces[i]);
    const Operands operands = content_.operands(answer);
    operandLabels[0]->setString(std::to_string(operands.first));
    operandLabels[1]->setString(std::to_string(operands.second));
    questionLabel = text("?", kQuestionSize, kQuestionPlace);
    // The label shows "?", so the tag is what numberTapped compares with.
    questionLabel->setTag(answer);

    // The question fades in as createPlayArea opens, whether or not the computer comes.
    scheduleOnce(
        [this] {
            // The delay comes on top of the schedule: the fade starts 1 s after playAreaAfter and
            // takes 0.5 s.
            for (eng::Label* label : {signLabel, equalsLabel, operandLabels[0], operandLabels[1], questionLabel})
                label->runAction(sequence(delay(kQuestionAfter), fadeTo(0.5, 255)));
        },
        kFrameRow.playAreaAfter, "showQuestion");
}

std::vector<std::string> ArithmeticQuiz::roundSounds() const {
    return {kWrongAnswerSounds[0], kWrongAnswerSounds[1], numbered(kVoice, answerOrder[0])};
}

// This replaces the frame's default, so revealPlayArea is not called from here.
void ArithmeticQuiz::computerArrived() { numberButtons.fadeIn(0.1, 0.1); }

void ArithmeticQuiz::numberTapped(int number) {
    using namespace eng::act;
    const int answer = questionLabel->getTag();
    if (number != answer) {
        sayWrongAnswer();
        background->runAction(sequence(delay(kWrongRestFirst), call([] {}), delay(kWrongRestThen)));
        return;
    }
    playOnce(numbered(kVoice, answer));
    // Scaled to nothing before the text changes, so the number grows out of the place where the
    // "?" stood.
    questionLabel->setScale(0);
    questionLabel->setString(std::to_string(answer));
    questionLabel->runAction(easeBackOut(scaleTo(0.5, 1)));
    // Besides the burst, this marks the round as answered right, which keeps a pending instruction
    // from being spoken.
    panel->ParticleShow(computer->getPosition() + eng::Vec2{0, kBurstAbove}, false);
    background->runAction(sequence(delay(kNextRoundAfter), call([this] { nextRound(content_.nextScene); }),
                                   delay(kFadeCover)));
}
