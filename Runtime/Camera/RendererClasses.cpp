#include "Runtime/Camera/RendererClasses.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/EngineClassList.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/RendererScene.h"

void RegisterRendererClasses()
{
    SetEngineClassCallbacks(ClassID_Renderer, &Renderer::RegisterClass, &Renderer::InitializeClass,
                            &Renderer::PostInitializeClass, &Renderer::CleanupClass);
    SetEngineClassCallbacks(ClassID_LODGroup, &LODGroup::RegisterClass, &LODGroup::InitializeClass, nullptr,
                            &LODGroup::CleanupClass);
    // The scene settings carry no occlusion data here: their class only owns the scene.
    SetEngineClassCallbacks(ClassID_SceneSettings, nullptr, &CreateRendererScene, nullptr, &DestroyRendererScene);
}
