// The null form: see the header.
#include "Runtime/Shaders/ShaderEntryPoints.h"

namespace
{
    class NullShadersModule : public IShadersModule
    {
    public:
        void InitShaderParser() override {}
        void InitBuiltinShaders() override {}
        void CleanupShaders() override {}
        void ReleaseMaterialPropertySheet(Object&) override {}
    };

    NullShadersModule gNullShadersModule;
    IShadersModule* gShadersModule = &gNullShadersModule;
}

IShadersModule& GetShadersModule()
{
    return *gShadersModule;
}

void SetShadersModule(IShadersModule* module)
{
    gShadersModule = module != nullptr ? module : &gNullShadersModule;
}
