// The shell's motion sensors and on-screen keyboard as the engine calls them.
//
// Not built yet: the shell issue replaces this file. Until then there are no sensors and no
// keyboard.
#include "PlatformDependent/iOSPlayer/LibEntryPoint.h"

void StartMotionSensors() {}
void UpdateMotionValues() {}
void HideOnScreenKeyboard() {}
