/*
 * Holds the process-wide pointer to the table of engine calls in use, which starts at the real
 * entry points.
 */
#include "Classes/ShellEngine.h"

#include "Runtime/PlayerLoop/LibEntryPoint.h"

namespace
{
    // Filled by position, so the order must match the struct; RunPlayerFrame and
    // UpdateSensorsAndTouches share a signature and would swap without a compile error.
    const ShellEngine kRealEngine = {
        &StartEngine,
        &LoadFirstLevelAndMarkReady,
        &RunPlayerFrame,
        &UpdateSensorsAndTouches,
        &PausePlayer,
        &ShutdownPlayer,
        &SetScreenScale,
        &SetScreenOrientation,
        &GetRequestedOrientation,
        &GetTargetFrameRateForDisplayLink,
        &FinishRenderingForShell,
        &MainMSAASampleCount,
        &GetScreenSizeForSurface,
        &GetUse32BitDisplayBuffer,
        &GetUse24BitDepthBuffer,
    };

    const ShellEngine* gEngine = &kRealEngine;
}

const ShellEngine& GetShellEngine()
{
    return *gEngine;
}

void SetShellEngine(const ShellEngine* engine)
{
    // Only the pointer is kept, so a caller's table must outlive its use.
    gEngine = engine != nullptr ? engine : &kRealEngine;
}
