#include "Classes/ShellServicesInstall.h"

#include "Classes/CopyBuffer.h"
#include "Classes/MotionSensors.h"
#include "Classes/UI/Keyboard/KeyboardEntryPoints.h"
#include "Classes/VireoView.h"
#include "Runtime/Utilities/ShellServices.h"

void InstallShellServices()
{
    ShellServices services;
    services.presentMainDisplay = &PresentMainDisplay;
    services.createMainGLContext = &CreateMainGLContext;
    services.onGfxDeviceCreated = &OnGfxDeviceCreated;
    services.setDisplayLinkFrameRate = &SetDisplayLinkFrameRate;
    services.startMotionSensors = &StartMotionSensors;
    services.updateMotionValues = &UpdateMotionValues;
    services.showKeyboard = &ShowKeyboard;
    services.hideKeyboard = &HideKeyboard;
    services.setKeyboardText = &SetKeyboardText;
    services.getKeyboardText = &GetKeyboardText;
    services.isKeyboardDone = &IsKeyboardDone;
    services.hideOnScreenKeyboard = &HideOnScreenKeyboard;
    services.getCopyBuffer = &GetCopyBuffer;
    services.setCopyBuffer = &SetCopyBuffer;
    SetShellServices(&services);
}
