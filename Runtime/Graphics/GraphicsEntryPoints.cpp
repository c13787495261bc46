// Not built yet: see the header.
#include "Runtime/Graphics/GraphicsEntryPoints.h"

void UpdateProceduralTextureQueue() {}
void CreateTempRenderTexturePool() {}
void AgeTempRenderTexturePool() {}
void DestroyTempRenderTexturePoolTextures() {}
void ReleaseTempRenderTexturePool() {}
void ReleaseAllRenderTextures() {}
void UpdateAllSkinnedMeshes() {}
void InitializeBuiltinResources() {}
void MergeAdditiveLevelLightmaps(Object&, const LoadAwakeQueue&) {}
