#include "Runtime/Utilities/ShellServices.h"

namespace
{
    std::string& MemoryCopyBuffer()
    {
        static std::string buffer;
        return buffer;
    }

    void NoPresent() {}
    bool NoGLContext(void** window, int* renderWidth, int* renderHeight, int* api)
    {
        *window = nullptr;
        *renderWidth = 0;
        *renderHeight = 0;
        *api = 0;
        return false;
    }
    bool DeviceCreated(int, int) { return true; }
    void NoFrameRate(int) {}
    void NoStartUpWork() {}
    void NoSensors() {}
    void NoShowKeyboard(int, bool, bool, bool, bool, const char*, const char*) {}
    void NoKeyboard() {}
    void NoKeyboardText(const char*) {}
    void EmptyKeyboardText(std::string* text) { text->clear(); }
    bool KeyboardNeverDone() { return false; }
    std::string GetMemoryCopyBuffer() { return MemoryCopyBuffer(); }
    void SetMemoryCopyBuffer(const char* text) { MemoryCopyBuffer() = text != nullptr ? text : ""; }
    void NoDisplaySize(void*, int* width, int* height)
    {
        if (width != nullptr)
            *width = 0;
        if (height != nullptr)
            *height = 0;
    }
    void NoDisplayBuffers(void*, void** colorBuffer, void** depthBuffer)
    {
        if (colorBuffer != nullptr)
            *colorBuffer = nullptr;
        if (depthBuffer != nullptr)
            *depthBuffer = nullptr;
    }
    void NoDisplayResolution(void*, int, int) {}

    // Built on first use, so a shell that installs its services during static
    // initialisation is not overwritten.
    ShellServices& Services()
    {
        static ShellServices services = NullShellServices();
        return services;
    }

    template<class F>
    void Fill(F& member, F fallback)
    {
        if (member == nullptr)
            member = fallback;
    }
}

ShellServices NullShellServices()
{
    ShellServices services;
    services.presentMainDisplay = &NoPresent;
    services.createMainGLContext = &NoGLContext;
    services.onGfxDeviceCreated = &DeviceCreated;
    services.setDisplayLinkFrameRate = &NoFrameRate;
    services.finishStartUpWork = &NoStartUpWork;
    services.startMotionSensors = &NoSensors;
    services.stopMotionSensors = &NoSensors;
    services.updateMotionValues = &NoSensors;
    services.showKeyboard = &NoShowKeyboard;
    services.hideKeyboard = &NoKeyboard;
    services.setKeyboardText = &NoKeyboardText;
    services.getKeyboardText = &EmptyKeyboardText;
    services.isKeyboardDone = &KeyboardNeverDone;
    services.hideOnScreenKeyboard = &NoKeyboard;
    services.getCopyBuffer = &GetMemoryCopyBuffer;
    services.setCopyBuffer = &SetMemoryCopyBuffer;
    services.getDisplaySystemSize = &NoDisplaySize;
    services.getDisplayRenderingBuffers = &NoDisplayBuffers;
    services.setDisplayRenderingResolution = &NoDisplayResolution;
    return services;
}

const ShellServices& GetShellServices()
{
    return Services();
}

void SetShellServices(const ShellServices* services)
{
    const ShellServices null = NullShellServices();
    if (services == nullptr)
    {
        Services() = null;
        return;
    }
    ShellServices filled = *services;
    Fill(filled.presentMainDisplay, null.presentMainDisplay);
    Fill(filled.createMainGLContext, null.createMainGLContext);
    Fill(filled.onGfxDeviceCreated, null.onGfxDeviceCreated);
    Fill(filled.setDisplayLinkFrameRate, null.setDisplayLinkFrameRate);
    Fill(filled.finishStartUpWork, null.finishStartUpWork);
    Fill(filled.startMotionSensors, null.startMotionSensors);
    Fill(filled.stopMotionSensors, null.stopMotionSensors);
    Fill(filled.updateMotionValues, null.updateMotionValues);
    Fill(filled.showKeyboard, null.showKeyboard);
    Fill(filled.hideKeyboard, null.hideKeyboard);
    Fill(filled.setKeyboardText, null.setKeyboardText);
    Fill(filled.getKeyboardText, null.getKeyboardText);
    Fill(filled.isKeyboardDone, null.isKeyboardDone);
    Fill(filled.hideOnScreenKeyboard, null.hideOnScreenKeyboard);
    Fill(filled.getCopyBuffer, null.getCopyBuffer);
    Fill(filled.setCopyBuffer, null.setCopyBuffer);
    Fill(filled.getDisplaySystemSize, null.getDisplaySystemSize);
    Fill(filled.getDisplayRenderingBuffers, null.getDisplayRenderingBuffers);
    Fill(filled.setDisplayRenderingResolution, null.setDisplayRenderingResolution);
    Services() = filled;
}
