// Not built yet: see the header.
#include "Runtime/Graphics/GraphicsEntryPoints.h"
#include "Runtime/Graphics/ImageBlitter.h"

void UpdateProceduralTextureQueue() {}
void CreateTempRenderTexturePool() {}
void AgeTempRenderTexturePool() {}
void DestroyTempRenderTexturePoolTextures() {}
void ReleaseTempRenderTexturePool() {}
void ReleaseAllRenderTextures() {}
void UpdateAllSkinnedMeshes() {}
void InitializeBuiltinResources()
{
    InstallImageBlitterForTextures();
}
void MergeAdditiveLevelLightmaps(Object&, const LoadAwakeQueue&) {}
