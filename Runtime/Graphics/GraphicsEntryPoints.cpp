// The null form: see the header.
#include "Runtime/Graphics/GraphicsEntryPoints.h"

namespace
{
    class NullGraphicsModule : public IGraphicsModule
    {
    public:
        void UpdateProceduralTextureQueue() override {}
        void CreateTempRenderTexturePool() override {}
        void AgeTempRenderTexturePool() override {}
        void DestroyTempRenderTexturePoolTextures() override {}
        void ReleaseTempRenderTexturePool() override {}
        void ReleaseAllRenderTextures() override {}
        void UpdateAllSkinnedMeshes() override {}
        void InitializeBuiltinResources() override {}
        void MergeAdditiveLevelLightmaps(Object&, const LoadAwakeQueue&) override {}
    };

    NullGraphicsModule gNullGraphicsModule;
    IGraphicsModule* gGraphicsModule = &gNullGraphicsModule;
}

IGraphicsModule& GetGraphicsModule()
{
    return *gGraphicsModule;
}

void SetGraphicsModule(IGraphicsModule* module)
{
    gGraphicsModule = module != nullptr ? module : &gNullGraphicsModule;
}
