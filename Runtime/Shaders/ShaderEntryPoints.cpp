// The area's default module: the parser, the shaders and the materials are not built yet
// (see the header); the property names and sheets they stand on are.
#include "Runtime/Shaders/ShaderEntryPoints.h"

#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
    class DefaultShadersModule : public IShadersModule
    {
    public:
        void InitShaderParser() override { Glazework::InitializePropertySheets(); }
        void InitBuiltinShaders() override {}
        void CleanupShaders() override
        {
            Glazework::CleanupPropertySheets();
            ShaderKeywords::Cleanup();
            FastPropertyName::Cleanup();
        }
        void ReleaseMaterialPropertySheet(Object&) override {}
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
