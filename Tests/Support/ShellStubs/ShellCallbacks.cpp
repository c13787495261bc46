// The shell's callbacks for the engine, for programs without the shell: there is no GL
// context, so no graphics device is made and nothing is presented. A program that plays the
// shell defines these four functions itself.
#include "PlatformDependent/iOSPlayer/LibEntryPoint.h"

#define VIREO_WEAK __attribute__((weak))

VIREO_WEAK void PresentMainDisplay() {}
VIREO_WEAK bool CreateMainGLContext(void**, int*, int*, int*) { return false; }
VIREO_WEAK bool OnGfxDeviceCreated(int, int) { return true; }
VIREO_WEAK void SetDisplayLinkFrameRate(int) {}
