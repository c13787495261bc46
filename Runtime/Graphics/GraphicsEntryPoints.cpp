// The area's default module: of meshes, renderers and textures the image blitter (the textures'
// pixel converter) and the built-in textures exist yet.
#include "Runtime/Graphics/GraphicsEntryPoints.h"
#include "Runtime/Graphics/BuiltinTextures.h"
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
        void InitializeBuiltinResources() override
        {
            InstallImageBlitterForTextures();
            InitializeBuiltinTextures();
        }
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
