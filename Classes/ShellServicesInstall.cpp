/*
 * Connects the engine to the shell by filling one table with function pointers and handing it
 * over. Most entries point straight at shell functions; the display ones go through small
 * adapters, because the engine side passes screens and surfaces as untyped pointers. Display
 * recreation is registered separately and runs the other way, from a list of screens to the
 * scripts.
 */
#include "Classes/ShellServicesInstall.h"

#include "Classes/CopyBuffer.h"
#include "Classes/DisplayOpening.h"
#include "Classes/MotionSensors.h"
#include "Classes/UI/Keyboard/KeyboardEntryPoints.h"
#include "Classes/Vireo/DisplayManager.h"
#include "Classes/VireoView.h"
#include "Runtime/Mono/MonoDisplayScripting.h"
#include "Runtime/Utilities/ShellServices.h"

namespace
{
    // The handle must have been made from a UIScreen pointer, as RecreateDisplays does; the cast
    // checks nothing.
    UIScreen* Screen(void* handle) { return static_cast<UIScreen*>(handle); }

    void DisplaySystemSize(void* screen, int* width, int* height)
    {
        GetDisplaySystemSize(Screen(screen), width, height);
    }

    void DisplayRenderingBuffers(void* screen, void** colorBuffer, void** depthBuffer)
    {
        // The typed locals are needed because a void** cannot be passed where a
        // RenderSurfaceBase** is expected. They start as null, and each result is copied out only
        // if the caller gave a place for it.
        RenderSurfaceBase* color = nullptr;
        RenderSurfaceBase* depth = nullptr;
        GetDisplayEngineSurfaces(Screen(screen), &color, &depth);
        if (colorBuffer != nullptr)
            *colorBuffer = color;
        if (depthBuffer != nullptr)
            *depthBuffer = depth;
    }

    void DisplayRenderingResolution(void* screen, int width, int height)
    {
        SetDisplayRenderingResolution(Screen(screen), width, height);
    }

    void RecreateDisplays(const std::vector<UIScreen*>& screens)
    {
        // A vector of UIScreen pointers cannot be viewed as an array of void pointers, so each is
        // converted into a new one. This array lives only until the call returns.
        std::vector<void*> handles(screens.begin(), screens.end());
        RecreateDisplaysInScripts(handles.data(), handles.size());
    }
}

void InstallShellServices()
{
    ShellServices services;
    services.presentMainDisplay = &PresentMainDisplay;
    services.createMainGLContext = &CreateMainGLContext;
    services.onGfxDeviceCreated = &OnGfxDeviceCreated;
    services.setDisplayLinkFrameRate = &SetDisplayLinkFrameRate;
    services.finishStartUpWork = &FinishOpeningDisplay;
    services.startMotionSensors = &StartMotionSensors;
    services.stopMotionSensors = &StopMotionSensors;
    services.updateMotionValues = &UpdateMotionValues;
    services.showKeyboard = &ShowKeyboard;
    services.hideKeyboard = &HideKeyboard;
    services.setKeyboardText = &SetKeyboardText;
    services.getKeyboardText = &GetKeyboardText;
    services.isKeyboardDone = &IsKeyboardDone;
    services.hideOnScreenKeyboard = &HideOnScreenKeyboard;
    services.getCopyBuffer = &GetCopyBuffer;
    services.setCopyBuffer = &SetCopyBuffer;
    services.getDisplaySystemSize = &DisplaySystemSize;
    services.getDisplayRenderingBuffers = &DisplayRenderingBuffers;
    services.setDisplayRenderingResolution = &DisplayRenderingResolution;
    SetShellServices(&services);
    SetRecreateDisplaysInScripts(&RecreateDisplays);
}
