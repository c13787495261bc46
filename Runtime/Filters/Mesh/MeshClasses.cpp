/*
 * Connects the mesh classes to the engine class list by handing over the registration, start-up
 * and clean-up callbacks of each. It also installs a function that finds the local bounds of a
 * game object through its filter's mesh.
 */
#include "Runtime/Filters/Mesh/MeshClasses.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/EngineClassList.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Mesh/SkinnedMeshRenderer.h"

namespace
{
    // The renderer layer's bounds of a game object that has a filter but no renderer.
    bool MeshFilterLocalBounds(GameObject& go, AABB& out)
    {
        MeshFilter* filter = go.QueryComponent<MeshFilter>();
        // A missing filter and a filter whose mesh reference resolves to null both end in false,
        // with out left unwritten, so a caller may read out only after true.
        Mesh* mesh = filter != nullptr ? static_cast<Mesh*>(filter->GetSharedMesh()) : nullptr;
        if (mesh == nullptr)
            return false;
        out = mesh->GetBounds();
        return true;
    }
}

void RegisterMeshClasses()
{
    SetEngineClassCallbacks(ClassID_Mesh, &Mesh::RegisterClass, &Mesh::InitializeClass, nullptr, &Mesh::CleanupClass);
    SetEngineClassCallbacks(ClassID_MeshFilter, &MeshFilter::RegisterClass, &MeshFilter::InitializeClass, nullptr,
                            &MeshFilter::CleanupClass);
    SetEngineClassCallbacks(ClassID_MeshRenderer, &MeshRenderer::RegisterClass, &MeshRenderer::InitializeClass, nullptr,
                            &MeshRenderer::CleanupClass);
    SetEngineClassCallbacks(ClassID_SkinnedMeshRenderer, &SkinnedMeshRenderer::RegisterClass,
                            &SkinnedMeshRenderer::InitializeClass, nullptr, &SkinnedMeshRenderer::CleanupClass);
    SetMeshFilterLocalBoundsFunction(&MeshFilterLocalBounds);
}
