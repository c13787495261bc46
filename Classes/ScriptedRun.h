#pragma once

#include <string>

// The player's options for a run that nobody watches (scripts/autoplay), each frame counted from
// 0, the first frame the engine runs:
//   --frames N              the player quits after N frames (status 0)
//   --tap-at F X Y          a finger down at point (X, Y) before frame F, up before frame F + 1
//   --hold-at F R X Y       a finger down at (X, Y) before frame F, up before frame R (R > F)
//   --move-at M X Y         the finger held at frame M moves to (X, Y) before frame M
//   --screenshot-at F NAME  the screenshot NAME (a file name) of frame F, in the documents folder
//   --fixed-step SECONDS    the clock advances by exactly SECONDS each frame
//   --screen-size W H       the main screen is W x H pixels at scale 1 (in place of the device's):
//                           W > H is a landscape screen, which a landscape game shows as it is
//                           (a W x H window); W <= H a portrait one, which it turns as it turns a
//                           device's (an H x W window); a portrait game shows either as it is
//   --random-seed S         the scripts' random generator starts from the seed S (0 to 4294967295)
//                           in place of the clock's seconds, so that a run repeats
// Points are those of the screen as it shows: the desktop window's pixels over the screen's
// scale. The mouse stands in for the one finger, so touches must not overlap. Options repeat
// where that makes sense (taps, holds, moves, screenshots). Every other argument is left to the
// engine.

// Reads the options; false with the reason in error (one line) for a bad or missing value.
bool ParseScriptedRunOptions(int argc, const char* const* argv, std::string& error);

// Before the engine starts: the screen size, the fixed-step clock and the random seed.
void ApplyScriptedRunSetup();

// Counts the engine's frames and takes the screenshots and the quit at theirs; with no option
// given it installs nothing.
void InstallScriptedFrames();

// Before the touches of the coming frame are read: the touches due by then.
void SendScriptedTouches();
