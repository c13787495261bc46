#pragma once

// The engine entry points the application controller and the engine view call, gathered so
// that a test can run the controller's logic against a recording engine. By default every
// member is the real entry point (Runtime/PlayerLoop/LibEntryPoint.h).
struct ShellEngine
{
    void (*startEngine)(const char* bundlePath);
    void (*loadFirstLevelAndMarkReady)();
    int (*runPlayerFrame)();
    int (*updateSensorsAndTouches)();
    void (*pausePlayer)(bool pause);
    void (*shutdownPlayer)();
    void (*setScreenScale)(float scale);
    void (*setScreenOrientation)(int orientation);
    int (*getRequestedOrientation)();
    int (*getTargetFrameRateForDisplayLink)();
    void (*finishRenderingForShell)();
    int (*mainMSAASampleCount)();
    void (*getScreenSizeForSurface)(int* width, int* height);
    bool (*getUse32BitDisplayBuffer)();
    bool (*getUse24BitDepthBuffer)();
};

const ShellEngine& GetShellEngine();
// Null restores the real entry points.
void SetShellEngine(const ShellEngine* engine);
