/*
 * Wires three classes to the engine through function pointers, and supplies a hook that adds an
 * offset to a loaded renderer's lightmap index.
 */
#include "Runtime/Camera/RendererClasses.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/EngineClassList.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Graphics/LightmapSettings.h"

namespace
{
    void ShiftLoadedRendererLightmapIndex(Object& object, int offset)
    {
        if (!object.IsDerivedFrom(ClassID_Renderer))
            return;
        // The cast is unchecked, so it relies on the class test above.
        Renderer& renderer = static_cast<Renderer&>(object);
        if (!renderer.IsLightmapped())
            return;
        const int index = renderer.GetLightmapIndexRaw() + offset;
        // An index at or past the limit becomes -1: raw index 2 with offset 3 gives 5, kept only
        // if kMaxLightmaps is at least 6.
        renderer.SetLightmapIndex(index < LightmapSettings::kMaxLightmaps ? index : -1);
    }
}  // namespace

void RegisterRendererClasses()
{
    SetEngineClassCallbacks(ClassID_Renderer, &Renderer::RegisterClass, &Renderer::InitializeClass,
                            &Renderer::PostInitializeClass, &Renderer::CleanupClass);
    // The null third callback means LODGroup has no post-initialize step, unlike Renderer.
    SetEngineClassCallbacks(ClassID_LODGroup, &LODGroup::RegisterClass, &LODGroup::InitializeClass, nullptr,
                            &LODGroup::CleanupClass);
    // The scene settings' class owns the renderer scene from start-up to clean-up.
    SetEngineClassCallbacks(ClassID_SceneSettings, &SceneSettings::RegisterClass, &CreateRendererScene, nullptr,
                            &DestroyRendererScene);
    SetLoadedLightmapIndexShift(&ShiftLoadedRendererLightmapIndex);
}
