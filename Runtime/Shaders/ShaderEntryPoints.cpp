// The shaders module: start-up brings the shader globals and the default shader up, shut-down
// takes them down again.
#include "Runtime/Shaders/ShaderEntryPoints.h"

#include <climits>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace
{
    class DefaultShadersModule : public IShadersModule
    {
    public:
        // Once until the clean-up; a second call changes nothing.
        void InitShaderParser() override
        {
            if (m_Started)
                return;
            m_Started = true;
            Glazework::SetGlobalMaximumShaderLOD(INT_MAX);
            Glazework::InitializePropertySheets();
        }
        // The default shader exists from start-up on, so a broken shader has it to draw with.
        void InitBuiltinShaders() override { Shader::GetDefaultShader(); }
        void CleanupShaders() override
        {
            Shader::Cleanup();
            Glazework::CleanupPropertySheets();
            FastPropertyName::Cleanup();
            ClearTagTable();
            ShaderKeywords::Cleanup();
            g_CurrentShaderName.clear();
            m_Started = false;
        }
        void ReleaseMaterialPropertySheet(Object& material) override
        {
            if (material.IsDerivedFrom(ClassID_Material))
                static_cast<Vireo::Material&>(material).ClearProperties();
        }

    private:
        bool m_Started = false;
    };

    DefaultShadersModule gDefaultShadersModule;
}

IShadersModule& GetShadersModule()
{
    return gDefaultShadersModule;
}
