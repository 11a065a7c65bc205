#pragma once
// The state the scenes share: plain globals, set at launch or by the scenes, never saved.
// Every launch starts from these initial values.

extern int WhichLevel;               // the activity chosen on the level screen, 1..14; 0 none
extern bool IsLoadingSceenOpn;       // on the way back from an activity: the loading screen asks for an ad
extern int CountPlayAreaForFullAdd;  // activity panels made since the last full-screen ad
extern bool IsComputerCome;          // the computer's entrance has played in this run
extern bool isBG_Sound;              // the player wants the music
extern float Win_SizeX;              // the window's frame size at launch
extern float Win_SizeY;
extern bool KRO_isIphone5;           // wide-screen adjustments on (always, after launch)
extern int KRO_I5_Width;             // horizontal inset: 44 in landscape

// A parent's choice, read from the settings before launch: whether each activity says aloud
// what to do when the child comes into it.
extern bool SpokenInstructions;
// The activity the child is in has said its instruction; the level screen clears it, so that
// an activity says it once each time it is chosen and not at every round.
extern bool IsInstructionSaid;

// Positions are given in the 1024 x 768 design space; with the design resolution set they map
// to themselves in landscape.
float DesignX(float x);
float DesignY(float y);
