// Internal calls of VireoEngine.Debug, in the order the managed class declares them.
#include <string>
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // Script logs carry the script flag (0x4000) beside their kind; file and line name this
    // binding, not the script.
    const int kScriptLogMode = 0x4400;
    const int kScriptWarningMode = 0x4200;
    const int kScriptErrorMode = 0x4100;

    int ModeOfLevel(int level)
    {
        if (level == 0)
            return kScriptLogMode;
        if (level == 1)
            return kScriptWarningMode;
        return kScriptErrorMode;
    }

    void Debug_CUSTOM_INTERNAL_CALL_DrawLine(const Vector3f&, const Vector3f&, const ColorRGBAf&, float, ScriptingBool)
    {
    }

    // Before the build settings are loaded there is no debug build to speak of.
    ScriptingBool Debug_Get_Custom_PropIsDebugBuild()
    {
        BuildSettings* settings = GetBuildSettingsIfLoaded();
        return settings != nullptr && settings->isDebugBuild ? 1 : 0;
    }

    void Debug_CUSTOM_Internal_Log(int level, ScriptingString* message, ScriptingObject* context)
    {
        const std::string text = ScriptingStringToStdString(message);
        ReportMessage(text.c_str(), 0, "Runtime/ExportGenerated/iPhonePlayer-armv7/VireoEngineDebug", 54,
                      ModeOfLevel(level), GetInstanceIDFromScriptingObject(context), 0);
    }

    void Debug_CUSTOM_Internal_LogException(ScriptingException* exception, ScriptingObject* context)
    {
        LogManagedException(exception, GetInstanceIDFromScriptingObject(context), "");
    }
}

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Debug__INTERNAL_CALL_DrawLine, Debug_CUSTOM_INTERNAL_CALL_DrawLine)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Debug__get_isDebugBuild, Debug_Get_Custom_PropIsDebugBuild)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Debug__Internal_Log, Debug_CUSTOM_Internal_Log)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Debug__Internal_LogException, Debug_CUSTOM_Internal_LogException)
