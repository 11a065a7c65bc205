#pragma once

// The soft click every tap on an answer makes.
void TapSound();
