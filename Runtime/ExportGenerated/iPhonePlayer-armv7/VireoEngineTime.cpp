// Internal calls of VireoEngine.Time, in the order the managed class declares them.
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Input/TimeManager.h"

namespace
{
    // The active record is the fixed one while fixed-step scripts run.
    float Time_Get_Custom_PropTime()
    {
        // Converted to float for the managed property, whose steps grow with the value: near
        // 131072 seconds, about 36 hours, neighbouring floats are 1/64 second apart.
        return static_cast<float>(GetTimeManager().GetActiveTime().currentTime);
    }

    float Time_Get_Custom_PropDeltaTime()
    {
        // Comes from the same active record as the time property, so the two agree with each other
        // inside and outside fixed-step scripts.
        return GetTimeManager().GetActiveTime().deltaTime;
    }

    // Asks the manager directly rather than the active record, so it does not depend on which
    // record is active.
    float Time_Get_Custom_PropFixedDeltaTime()
    {
        return GetTimeManager().GetFixedDeltaTime();
    }

    void Time_Set_Custom_PropFixedDeltaTime(float value)
    {
        // No range is checked here; the manager receives the value as given. GetTimeManager()
        // returns a reference, so there is no null case to handle.
        GetTimeManager().SetFixedDeltaTime(value);
    }

    float Time_Get_Custom_PropTimeScale()
    {
        return GetTimeManager().GetTimeScale();
    }

    void Time_Set_Custom_PropTimeScale(float value)
    {
        GetTimeManager().SetTimeScale(value);
    }

    int Time_Get_Custom_PropFrameCount()
    {
        return GetTimeManager().GetFrameCount();
    }

    // Bypasses the active record as well, and narrows to float just as the time property does.
    float Time_Get_Custom_PropRealtimeSinceStartup()
    {
        return static_cast<float>(GetTimeManager().GetRealtime());
    }
}

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Time__get_time, Time_Get_Custom_PropTime)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Time__get_deltaTime, Time_Get_Custom_PropDeltaTime)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Time__get_fixedDeltaTime, Time_Get_Custom_PropFixedDeltaTime)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Time__set_fixedDeltaTime, Time_Set_Custom_PropFixedDeltaTime)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Time__get_timeScale, Time_Get_Custom_PropTimeScale)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Time__set_timeScale, Time_Set_Custom_PropTimeScale)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Time__get_frameCount, Time_Get_Custom_PropFrameCount)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Time__get_realtimeSinceStartup, Time_Get_Custom_PropRealtimeSinceStartup)
