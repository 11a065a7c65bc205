/*
 * Supplies the sign and the operands of a subtraction to the shared sum round: difference 5 is
 * asked as 17 - 12.
 */
#include "activities/View10_Subtraction.h"

namespace {

// Never below zero: 3 is 13 - 10, 4 is 15 - 11, 20 is 47 - 27.
Operands minuendAndSubtrahend(int difference) { return {2 * difference + 7, difference + 7}; }

// Passing its own scene makes each right answer lead to another subtraction.
const ArithmeticContent kContent{"-", &minuendAndSubtrahend, &View10_Subtraction::scene};

}  // namespace

std::unique_ptr<eng::Scene> View10_Subtraction::scene() {
    return eng::Scene::createWith(eng::createNode<View10_Subtraction>());
}

View10_Subtraction::View10_Subtraction() : ArithmeticQuiz(kContent) {}
