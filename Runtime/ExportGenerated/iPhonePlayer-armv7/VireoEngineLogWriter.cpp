// Internal call of VireoEngine.VireoLogWriter.
#include <string>
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // Printed as given: the writer's pieces make up the lines.
    void VireoLogWriter_CUSTOM_WriteStringToVireoLog(ScriptingString* text)
    {
        if (text == nullptr)
            return;
        const std::string utf8 = ScriptingStringToStdString(text);
        PrintConsole("%s", utf8.c_str());
    }
}

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_VireoLogWriter__WriteStringToVireoLog, VireoLogWriter_CUSTOM_WriteStringToVireoLog)
