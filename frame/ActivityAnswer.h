#pragma once
// What a round asks, told by the activity that asks it: the move that answers it right (a tap
// on the right key, card or picture, a drag of the right piece or line) and moves that answer
// it wrong. A program that plays the game, the autoplay or a test, reads the round through this
// and never guesses from pictures and tags, so each activity keeps its facts to itself. The
// nodes belong to the round and live as long as it does.

#include <cstddef>
#include <iterator>
#include <optional>
#include <vector>

#include "eng/Assert.h"
#include "eng/Node.h"

// A tap on `from`, or, with `to`, a drag of `from` onto `to`.
struct AnswerMove {
    const eng::Node* from = nullptr;
    const eng::Node* to = nullptr;
};

struct RoundAnswer {
    std::optional<AnswerMove> right;  // none once the round has nothing left to answer
    std::vector<AnswerMove> wrong;
};

class ActivityAnswer {
public:
    ActivityAnswer() = default;
    ActivityAnswer(const ActivityAnswer&) = delete;
    ActivityAnswer& operator=(const ActivityAnswer&) = delete;
    virtual ~ActivityAnswer() = default;

    // The moves that answer the round as it stands now.
    virtual RoundAnswer answer() const = 0;
    // The button that leaves the round for the level screen (through the loading screen).
    virtual const eng::Node* leaveButton() const = 0;
};

// Among nodes to tap, choice `right` is right and every other one wrong.
template <class Choices>
RoundAnswer tapOneOf(const Choices& choices, std::size_t right) {
    ZUVA_ASSERT(right < std::size(choices), "tapOneOf: the right choice is not among the choices");
    RoundAnswer answer;
    std::size_t i = 0;
    for (const eng::Node* choice : choices) {
        if (i++ == right) answer.right = AnswerMove{choice};
        else answer.wrong.push_back({choice});
    }
    return answer;
}
