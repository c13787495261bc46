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
    void (*presentMainDisplay)();
    // Creates the main GL context and chooses the render size; answers the window, the render
    // size and the GL API (1 or 2). False when there is no display.
    bool (*createMainGLContext)(void** window, int* renderWidth, int* renderHeight, int* api);
    // Right after the graphics device exists; the size is not used.
    bool (*onGfxDeviceCreated)(int width, int height);
    void (*setDisplayLinkFrameRate)(int rate);

    // ---- Motion sensors ----
    void (*startMotionSensors)();
    void (*updateMotionValues)();

    // ---- On-screen keyboard ----
    // Keyboard type 0 to 7 as scripts give it; a null text opens an empty input.
    void (*showKeyboard)(int keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                         const char* text, const char* placeholder);
    void (*hideKeyboard)();
    void (*setKeyboardText)(const char* text);
    // The text typed so far, or the initial text when the input was cancelled.
    void (*getKeyboardText)(std::string* text);
    bool (*isKeyboardDone)();
    // At player clean-up.
    void (*hideOnScreenKeyboard)();

    // ---- Copy buffer ----
    std::string (*getCopyBuffer)();
    // Null is the empty text.
    void (*setCopyBuffer)(const char* text);
};

// The null shell's services.
ShellServices NullShellServices();

const ShellServices& GetShellServices();
// Null restores the null shell; a null member takes the null shell's form.
void SetShellServices(const ShellServices* services);
