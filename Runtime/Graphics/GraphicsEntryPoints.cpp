// The area's default module: of meshes, renderers and textures only the image blitter exists
// yet, installed as the textures' pixel converter.
#include "Runtime/Graphics/GraphicsEntryPoints.h"
#include "Runtime/Graphics/ImageBlitter.h"

namespace
{
    class DefaultGraphicsModule : public IGraphicsModule
    {
    public:
        void UpdateProceduralTextureQueue() override {}
        void CreateTempRenderTexturePool() override {}
        void AgeTempRenderTexturePool() override {}
        void DestroyTempRenderTexturePoolTextures() override {}
        void ReleaseTempRenderTexturePool() override {}
        void ReleaseAllRenderTextures() override {}
        void UpdateAllSkinnedMeshes() override {}
        void InitializeBuiltinResources() override { InstallImageBlitterForTextures(); }
        void MergeAdditiveLevelLightmaps(Object&, const LoadAwakeQueue&) override {}
    };

    DefaultGraphicsModule gDefaultGraphicsModule;
    IGraphicsModule* gGraphicsModule = &gDefaultGraphicsModule;
}

IGraphicsModule& GetGraphicsModule()
{
    return *gGraphicsModule;
}

void SetGraphicsModule(IGraphicsModule* module)
{
    gGraphicsModule = module != nullptr ? module : &gDefaultGraphicsModule;
}
