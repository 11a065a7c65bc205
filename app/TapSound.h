#pragma once

// The soft click every tap on an answer makes.
void TapSound();
// Decodes it ahead, at launch: the first tap is then heard as quickly as the others.
void PreloadTapSound();
