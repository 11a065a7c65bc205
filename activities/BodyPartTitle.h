#pragma once
// The title of the body-part activities (13 and 14): yellow at first, then for ever shifting
// to a pale blue and a grey, a second each.

#include "eng/Label.h"
#include "eng/Node.h"

eng::Label* addBodyPartTitle(eng::Node& layer, const char* text, float fontSize);
