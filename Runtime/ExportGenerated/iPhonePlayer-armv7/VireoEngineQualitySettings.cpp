// Internal calls of VireoEngine.QualitySettings.
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace
{
    // Lets scripts list, read and change the quality level through the settings object, which may
    // not be loaded yet. Each call fetches it anew and tests for null; without it the names come
    // back as an empty array, not null.
    ScriptingArray* QualitySettings_Get_Custom_PropNames()
    {
        QualitySettings* settings = GetQualitySettingsIfLoaded();
        return StdStringVectorToScriptingStringArray(settings != nullptr ? settings->GetLevelNames() : std::vector<std::string>());
    }

    int QualitySettings_CUSTOM_GetQualityLevel()
    {
        QualitySettings* settings = GetQualitySettingsIfLoaded();
        // Index 0 is also the answer before the settings load.
        return settings != nullptr ? settings->GetCurrentIndex() : 0;
    }

    // A request made before the settings load is dropped, not remembered. The index is not
    // range-checked here.
    void QualitySettings_CUSTOM_SetQualityLevel(int index, ScriptingBool applyExpensiveChanges)
    {
        if (QualitySettings* settings = GetQualitySettingsIfLoaded())
            settings->SelectLevel(index, applyExpensiveChanges != 0);
    }
}

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_QualitySettings__get_names, QualitySettings_Get_Custom_PropNames)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_QualitySettings__GetQualityLevel, QualitySettings_CUSTOM_GetQualityLevel)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_QualitySettings__SetQualityLevel, QualitySettings_CUSTOM_SetQualityLevel)
