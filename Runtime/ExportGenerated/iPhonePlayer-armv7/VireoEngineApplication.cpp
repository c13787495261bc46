// Internal calls of VireoEngine.Application, in the order the managed class declares them.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Input/InputManager.h"

namespace
{
    // Raises the quit request; the shell tests it after the frame and shuts the player down.
    // Before the managers exist there is no player to quit.
    void Application_CUSTOM_Quit()
    {
        if (InputManager* input = static_cast<InputManager*>(GetManagerFromTable(ManagerContext::kInputManager)))
            input->SetShouldQuit(true);
    }
}

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Application__Quit, Application_CUSTOM_Quit)
