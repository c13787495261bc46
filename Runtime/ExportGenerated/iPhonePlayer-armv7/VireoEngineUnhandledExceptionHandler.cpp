// Internal call of VireoEngine.UnhandledExceptionHandler.
#include <cstdlib>
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Threads/ThreadId.h"

namespace
{
    // An exception nothing caught on the main thread leaves the player in no state to go
    // on: it ends at once, without clean-up. On other threads the runtime's own handling
    // goes on.
    void UnhandledExceptionHandler_CUSTOM_HandleUnhandledException(ScriptingObject*, ScriptingObject*)
    {
        if (CurrentThreadIsMainThread())
            std::_Exit(EXIT_FAILURE);
    }
}

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_UnhandledExceptionHandler__HandleUnhandledException,
                             UnhandledExceptionHandler_CUSTOM_HandleUnhandledException)
