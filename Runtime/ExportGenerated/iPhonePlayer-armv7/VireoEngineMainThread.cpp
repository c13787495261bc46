// Internal calls of VireoEngine.MainThread, in the order the managed class declares them.
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingTypes.h"
#include "Runtime/Threads/ThreadId.h"

namespace
{
    ScriptingBool MainThread_Get_Custom_PropIsCurrent()
    {
        return CurrentThreadIsMainThread();
    }
}

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_MainThread__get_IsCurrent, MainThread_Get_Custom_PropIsCurrent)
