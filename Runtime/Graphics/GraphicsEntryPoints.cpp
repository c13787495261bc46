// The area's default module: of meshes, renderers and textures the image blitter (the textures'
// pixel converter), the built-in textures, render textures and their temporary pool exist yet.
#include "Runtime/Graphics/GraphicsEntryPoints.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Serialize/LoadAwakeQueue.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/ImageBlitter.h"
#include "Runtime/Graphics/ProceduralTextureQueue.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"

namespace
{
    // Holds no state of its own: the calls forward to the managers' accessors and free functions,
    // so the single instance below can serve any caller.
    class DefaultGraphicsModule : public IGraphicsModule
    {
    public:
        void UpdateProceduralTextureQueue(float time) override
        {
            if (ProceduralTextureQueue* queue = GetProceduralTextureQueue())
            {
                // The time is set first, so that Update already runs with the time of this call.
                queue->SetCurrentTime(time);
                queue->Update(false);
            }
        }
        void CreateTempRenderTexturePool() override { TempRenderTexturePool::Create(); }
        void AgeTempRenderTexturePool() override
        {
            // Without a pool, as after ReleaseTempRenderTexturePool, this call does nothing.
            if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
                pool->CollectUnused();
        }
        void DestroyTempRenderTexturePoolTextures() override
        {
            if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
                pool->ReleaseAll();
        }
        void ReleaseTempRenderTexturePool() override { TempRenderTexturePool::Destroy(); }
        void ReleaseAllRenderTextures() override { RenderTexture::ReleaseAll(); }
        void InitializeBuiltinResources() override
        {
            // The blitter goes in first, so it is in place for any pixel conversion the making of
            // the built-in textures asks for.
            InstallImageBlitterForTextures();
            InitializeBuiltinTextures();
        }
        void MergeAdditiveLevelLightmaps(Object& loadedLightmapSettings, const LoadAwakeQueue& loaded) override
        {
            LightmapSettings* current = GetLightmapSettings();
            // The type test is what makes the static_cast below valid; without current settings
            // there is nothing to merge into.
            if (current == nullptr || !loadedLightmapSettings.IsDerivedFrom(ClassID_LightmapSettings))
                return;
            // Gathers the loaded objects bucket by bucket; an ID that finds no object is skipped.
            // The leading :: on the call is needed, since the plain name would find this method.
            std::vector<Object*> objects;
            for (int bucket = 0; bucket < LoadAwakeQueue::kBucketCount; ++bucket)
                for (const LoadAwakeQueue::Item& item : loaded.GetBucket(bucket))
                    if (Object* object = Object::FindLoadedObject(item.instanceID))
                        objects.push_back(object);
            ::MergeAdditiveLevelLightmaps(*current, static_cast<LightmapSettings&>(loadedLightmapSettings), objects);
        }
    };

    DefaultGraphicsModule gDefaultGraphicsModule;
}

IGraphicsModule& GetGraphicsModule()
{
    // Callers borrow the instance; the interface's protected destructor keeps them from deleting
    // it.
    return gDefaultGraphicsModule;
}
