// Internal calls of VireoEngine.Application, in the order the managed class declares them.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/Screenshot.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
    // Raises the quit request; the shell tests it after the frame and shuts the player down.
    // Before the managers exist there is no player to quit.
    void Application_CUSTOM_Quit()
    {
        if (InputManager* input = static_cast<InputManager*>(GetManagerFromTable(ManagerContext::kInputManager)))
            input->SetShouldQuit(true);
    }

    // A name that would leave the documents folder is refused there with an error; the
    // script is not told.
    void Application_CUSTOM_CaptureScreenshot(ScriptingString* filename, int superSize)
    {
        QueueScreenshot(ScriptingStringToStdString(filename), superSize);
    }
}

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__Quit, Application_CUSTOM_Quit)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__CaptureScreenshot, Application_CUSTOM_CaptureScreenshot)
