#include "Runtime/Shaders/ShaderClasses.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/EngineClassList.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

void RegisterShaderClasses()
{
    SetEngineClassCallbacks(ClassID_Shader, &Shader::RegisterClass, nullptr, nullptr, nullptr);
    SetEngineClassCallbacks(ClassID_Material, &Vireo::Material::RegisterClass, nullptr, nullptr, nullptr);
    SetEngineClassCallbacks(ClassID_ScriptMapper, &ScriptMapper::RegisterClass, nullptr, nullptr, nullptr);
}
