// The shell's motion sensors, on-screen keyboard and copy buffer, for programs without the
// shell: there are no sensors and no keyboard, and the copy buffer lives in memory only.
#include <string>
#include "Classes/CopyBuffer.h"
#include "Classes/UI/Keyboard/KeyboardEntryPoints.h"
#include "PlatformDependent/iOSPlayer/LibEntryPoint.h"

#define VIREO_WEAK __attribute__((weak))

VIREO_WEAK void StartMotionSensors() {}
VIREO_WEAK void UpdateMotionValues() {}
VIREO_WEAK void HideOnScreenKeyboard() {}

VIREO_WEAK void ShowKeyboard(int, bool, bool, bool, bool, const char*, const char*) {}
VIREO_WEAK void HideKeyboard() {}
VIREO_WEAK void SetKeyboardText(const char*) {}
VIREO_WEAK void GetKeyboardText(std::string* text) { text->clear(); }
VIREO_WEAK bool IsKeyboardDone() { return false; }

namespace
{
    std::string& MemoryCopyBuffer()
    {
        static std::string buffer;
        return buffer;
    }
}

VIREO_WEAK std::string GetCopyBuffer() { return MemoryCopyBuffer(); }
VIREO_WEAK void SetCopyBuffer(const char* text) { MemoryCopyBuffer() = text != nullptr ? text : ""; }
