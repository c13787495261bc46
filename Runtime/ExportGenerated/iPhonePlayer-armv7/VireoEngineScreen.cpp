// Internal calls of VireoEngine.Screen, in the order the managed class declares them.
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "PlatformDependent/iOSPlayer/DeviceInfo.h"

namespace
{
    // Width comes from the screen manager on each call and nothing is cached here. The managed
    // Screen properties can be read while GetScreenManager() yields null, so the size getters fall
    // back to 0, the orientation getter to kScreenOrientationUnknown, and the orientation setter
    // does nothing.
    int Screen_Get_Custom_PropWidth()
    {
        ScreenManager* screen = GetScreenManager();
        return screen != nullptr ? screen->GetWidth() : 0;
    }

    int Screen_Get_Custom_PropHeight()
    {
        ScreenManager* screen = GetScreenManager();
        return screen != nullptr ? screen->GetHeight() : 0;
    }

    int Screen_Get_Custom_PropOrientation()
    {
        ScreenManager* screen = GetScreenManager();
        return screen != nullptr ? screen->GetScreenOrientation() : kScreenOrientationUnknown;
    }

    // The value is a request handed to the manager as a plain int; the getter reads the manager's
    // own orientation, not what was last asked for here.
    void Screen_Set_Custom_PropOrientation(int value)
    {
        if (ScreenManager* screen = GetScreenManager())
            screen->RequestOrientation(value);
    }

    // Only "never sleep" (-1) holds the idle timer off.
    void Screen_Set_Custom_PropSleepTimeout(int value)
    {
        // -1 gives false; 30 gives true, and the 30 itself is not passed on as a duration.
        SetIdleTimerEnabled(value != -1);
    }
}

// These functions have internal linkage, so they have to be registered in this same source file.
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Screen__get_orientation, Screen_Get_Custom_PropOrientation)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Screen__set_orientation, Screen_Set_Custom_PropOrientation)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Screen__get_width, Screen_Get_Custom_PropWidth)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Screen__get_height, Screen_Get_Custom_PropHeight)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Screen__set_sleepTimeout, Screen_Set_Custom_PropSleepTimeout)
