// Internal calls of VireoEngine.Shader.
#include <string>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallRegistry.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/ScriptingObjectBinding.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
    // Looks a shader up by name through the script mapper and wraps the native result for managed
    // code.
    ScriptingObject* Shader_CUSTOM_Find(ScriptingString* name)
    {
        ScriptMapper* mapper = GetScriptMapperPtr();
        // Without a mapper the lookup ends in null, before the name is converted.
        if (mapper == nullptr)
            return nullptr;
        return ObjectToScriptingObject(mapper->FindShader(ScriptingStringToStdString(name)));
    }

    // Takes no self because the limit is set through a static function of Shader, not on one
    // shader instance.
    void Shader_Set_Custom_PropGlobalMaximumLOD(int lod)
    {
        Shader::SetGlobalMaximumLOD(lod);
    }
}

VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Shader__Find, Shader_CUSTOM_Find)
VIREO_REGISTER_INTERNAL_CALL(VireoEngine_Shader__set_globalMaximumLOD, Shader_Set_Custom_PropGlobalMaximumLOD)
