#include "activities/View9_Addition.h"

namespace {

// An even sum splits around its half, an odd one takes 3 off: 3 is 0 + 3, 4 is 4 + 0,
// 19 is 16 + 3, 20 is 12 + 8.
Operands addends(int sum) {
    if (sum % 2 == 0) return {sum / 2 + 2, sum / 2 - 2};
    return {sum - 3, 3};
}

const ArithmeticContent kContent{"+", &addends, &View9_Addition::scene};

}  // namespace

std::unique_ptr<eng::Scene> View9_Addition::scene() { return eng::Scene::createWith(eng::createNode<View9_Addition>()); }

View9_Addition::View9_Addition() : ArithmeticQuiz(kContent) {}
