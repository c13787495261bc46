// The area's default module: the shader assets and the materials are not built yet (see the
// header); the property names, sheets, tags and the runtime shader model they stand on are.
#include "Runtime/Shaders/ShaderEntryPoints.h"

#include <climits>

#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/PropertySheet.h"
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
        void InitBuiltinShaders() override {}
        void CleanupShaders() override
        {
            Glazework::CleanupPropertySheets();
            FastPropertyName::Cleanup();
            ClearTagTable();
            ShaderKeywords::Cleanup();
            g_CurrentShaderName.clear();
            m_Started = false;
        }
        void ReleaseMaterialPropertySheet(Object&) override {}

    private:
        bool m_Started = false;
    };

    DefaultShadersModule gDefaultShadersModule;
    IShadersModule* gShadersModule = &gDefaultShadersModule;
}

IShadersModule& GetShadersModule()
{
    return *gShadersModule;
}

void SetShadersModule(IShadersModule* module)
{
    gShadersModule = module != nullptr ? module : &gDefaultShadersModule;
}
