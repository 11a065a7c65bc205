#pragma once
// The feedback every activity gives, by name. Each runs on the node it is given.

#include <array>
#include <memory>
#include <string>

#include "eng/Label.h"
#include "eng/Node.h"
#include "eng/Scene.h"
#include "frame/SettingPanel.h"

using SceneFactory = std::unique_ptr<eng::Scene> (*)();

// The input lock: every touch and key of the whole app, the panel's included, is dropped
// until the lock is lifted or the next scene is created.
void lockInput();
void unlockInput();

// Plays a sound effect once, at the usual pitch, pan and gain; returns its id. A spoken
// instruction still sounding stops first: the round's own sounds answer the child's move.
unsigned playOnce(const std::string& file);

// A wrong letter or sum: the fail sound, then "it's wrong", both at once.
inline constexpr std::array<const char*, 2> kWrongAnswerSounds{"FailSound.mp3", "It'sWrong.mp3"};
void sayWrongAnswer();

// TapSound, then the button squashes to 0.9 and back (0.4 s).
void pressBounce(eng::Node& button);
// Letter i hops and swells `after` + 0.2 * i s from now; a word spelt as one label per letter
// staggers its labels through `after`.
void wordJump(eng::Label& word, double after = 0);
// Three flashes of green (or red) and back to white, 1.8 s in all; input is left alone.
void greenTintFlash(eng::Node& target);
void redTintFlash(eng::Node& target);
// The completion particles now, a praise sound 0.5 s later (timed on the background).
void praise(SettingPanel& panel, eng::Node& background);
// The target swells by 0.25 and settles (0.8 s), then after `pause` s the next round.
void rightAnswerGrow(eng::Node& target, SceneFactory nextScene, double pause = 0.5);
// The target swells by 0.1 and settles while it wobbles; input comes back 1.5 s after the start.
void wrongShake(eng::Node& target);
// A fresh instance of the activity replaces the round (1 s fade). Asked for by a round that is
// no longer on screen, it is ignored before the next round is made (the director sees to it).
void nextRound(SceneFactory nextScene);
