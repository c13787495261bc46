#pragma once

class LoadAwakeQueue;
class Object;

// What the player uses of meshes, renderers and textures.

class IGraphicsModule
{
public:
    // Updates the procedural-texture queue when one exists; animated materials follow `time`.
    virtual void UpdateProceduralTextureQueue(float time) = 0;
    // The temporary render-texture pool: created at engine start, aged once per frame (textures
    // unused for more than 15 frames are destroyed), emptied and released at shut-down.
    virtual void CreateTempRenderTexturePool() = 0;
    virtual void AgeTempRenderTexturePool() = 0;
    virtual void DestroyTempRenderTexturePoolTextures() = 0;
    virtual void ReleaseTempRenderTexturePool() = 0;
    // Releases the device resources of every render texture.
    virtual void ReleaseAllRenderTextures() = 0;
    virtual void InitializeBuiltinResources() = 0;
    // An additively loaded level's lightmap settings join the current ones: a differing mode is
    // warned about, the loaded renderers' and terrains' lightmap indices move past the present
    // lightmaps and the loaded lightmaps are appended.
    virtual void MergeAdditiveLevelLightmaps(Object& loadedLightmapSettings, const LoadAwakeQueue& loaded) = 0;

protected:
    ~IGraphicsModule() {}
};

// The area's own module.
IGraphicsModule& GetGraphicsModule();
