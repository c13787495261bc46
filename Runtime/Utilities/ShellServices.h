#pragma once

#include <string>

// The engine's whole view of the application shell: presenting, the main GL context, the
// display link's rate, the motion sensors, the on-screen keyboard and the copy buffer. The
// shell fills it once at start (Classes/ShellServicesInstall.h); programs without a shell
// (tools, tests, benchmarks) keep the null shell, which has no GL context, presents nothing,
// has no sensors or keyboard and keeps the copy buffer in memory. Main thread only.
struct ShellServices
{
    // ---- Graphics ----
    void (*presentMainDisplay)() = nullptr;
    // Creates the main GL context and chooses the render size; answers the window, the render
    // size and the GL API (1 or 2). False when there is no display.
    bool (*createMainGLContext)(void** window, int* renderWidth, int* renderHeight, int* api) = nullptr;
    // Right after the graphics device exists; the size is not used.
    bool (*onGfxDeviceCreated)(int width, int height) = nullptr;
    void (*setDisplayLinkFrameRate)(int rate) = nullptr;

    // ---- Start-up ----
    // Before a start-up that failed ends the process: the shell's own start-up work that may
    // still run (the display worker loading the GL driver) is finished first, so that none of
    // it runs while the process tears down.
    void (*finishStartUpWork)() = nullptr;

    // ---- Motion sensors ----
    void (*startMotionSensors)() = nullptr;
    // Before the engine's clean-up: the sensors' threads allocate from the engine's heaps.
    void (*stopMotionSensors)() = nullptr;
    void (*updateMotionValues)() = nullptr;

    // ---- On-screen keyboard ----
    // Keyboard type 0 to 7 as scripts give it; a null text opens an empty input.
    void (*showKeyboard)(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                         const char* text, const char* placeholder) = nullptr;
    void (*hideKeyboard)() = nullptr;
    void (*setKeyboardText)(const char* text) = nullptr;
    // The text typed so far, or the initial text when the input was cancelled.
    void (*getKeyboardText)(std::string* text) = nullptr;
    bool (*isKeyboardDone)() = nullptr;
    // At player clean-up.
    void (*hideOnScreenKeyboard)() = nullptr;

    // ---- Copy buffer ----
    std::string (*getCopyBuffer)() = nullptr;
    // Null is the empty text.
    void (*setCopyBuffer)(const char* text) = nullptr;

    // ---- Displays ----
    // A screen is the system's screen handle as the scripts pass it back. Each call first makes
    // sure the screen's display has its view and GL surface. A screen without a display has
    // size 0 and no buffers, and ignores requests.
    void (*getDisplaySystemSize)(void* screen, int* width, int* height) = nullptr;
    void (*getDisplayRenderingBuffers)(void* screen, void** colorBuffer, void** depthBuffer) = nullptr;
    void (*setDisplayRenderingResolution)(void* screen, int width, int height) = nullptr;
};

// The null shell's services.
ShellServices NullShellServices();

const ShellServices& GetShellServices();
// Null restores the null shell; a null member takes the null shell's form.
void SetShellServices(const ShellServices* services);
