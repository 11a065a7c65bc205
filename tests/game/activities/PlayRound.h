#pragma once
// The running activity's round as it answers for itself, and a round played through as a child
// who first gets it wrong would play it.

#include "frame/ActivityAnswer.h"
#include "frame/RoundFixture.h"

namespace test {

inline const ActivityAnswer& answering(Harness& h) {
    eng::Scene* scene = h.engine.director().getRunningScene();
    return must(dynamic_cast<const ActivityAnswer*>(scene->getChildren().front().get()));
}

// A wrong move, then the right moves (a round takes at most four) until the next round comes.
inline void playWrongThenRight(Harness& h) {
    const size_t scenes = h.scenes.size();
    makeMove(h, answering(h).answer().wrong.front());
    h.advance(2.5);
    for (int move = 0; move < 4 && h.scenes.size() == scenes; ++move) {
        makeMove(h, *answering(h).answer().right);
        h.advance(3);
    }
}

}  // namespace test
