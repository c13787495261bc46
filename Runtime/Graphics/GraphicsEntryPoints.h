#pragma once

class LoadAwakeQueue;
class Object;

// What the player uses of meshes, renderers and textures.
//
// Not built yet: the mesh, renderer and texture issue replaces this pair of files. Until
// then there are no textures, render textures or skinned meshes.

// Updates the procedural-texture queue when one exists.
void UpdateProceduralTextureQueue();

// The temporary render-texture pool: created at engine start, aged once per frame (textures
// unused for more than 15 frames are destroyed), emptied and released at shut-down.
void CreateTempRenderTexturePool();
void AgeTempRenderTexturePool();
void DestroyTempRenderTexturePoolTextures();
void ReleaseTempRenderTexturePool();

// Releases the device resources of every render texture.
void ReleaseAllRenderTextures();
void UpdateAllSkinnedMeshes();
void InitializeBuiltinResources();

// An additively loaded level's lightmap settings join the current ones: a differing mode is
// warned about, the loaded renderers' and terrains' lightmap indices move past the present
// lightmaps and the loaded lightmaps are appended.
void MergeAdditiveLevelLightmaps(Object& loadedLightmapSettings, const LoadAwakeQueue& loaded);
