// The shell's callbacks for the engine.
//
// Not built yet: the shell issue replaces this file. Until then there is no GL context, so no
// graphics device is made and nothing is presented. A program that plays the shell defines
// these four functions itself.
#include "PlatformDependent/iOSPlayer/LibEntryPoint.h"

void PresentMainDisplay() {}
bool CreateMainGLContext(void**, int*, int*, int*) { return false; }
bool OnGfxDeviceCreated(int, int) { return true; }
void SetDisplayLinkFrameRate(int) {}
