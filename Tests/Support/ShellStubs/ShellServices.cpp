// The shell's motion sensors and on-screen keyboard, for programs without the shell: there
// are no sensors and no keyboard.
#include "PlatformDependent/iOSPlayer/LibEntryPoint.h"

#define VIREO_WEAK __attribute__((weak))

VIREO_WEAK void StartMotionSensors() {}
VIREO_WEAK void UpdateMotionValues() {}
VIREO_WEAK void HideOnScreenKeyboard() {}
