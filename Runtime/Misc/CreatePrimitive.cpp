#include "Runtime/Misc/CreatePrimitive.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/CollisionMeshData.h"
#include "Runtime/Misc/DefaultResources.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/CollisionMesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
    struct PrimitiveRow
    {
        const char* name;
        const char* collider;
        const char* mesh;
    };

    const PrimitiveRow kPrimitives[] = {
        {"Sphere", "SphereCollider", "New-Sphere.fbx"},     {"Capsule", "CapsuleCollider", "New-Capsule.fbx"},
        {"Cylinder", "CapsuleCollider", "New-Cylinder.fbx"}, {"Cube", "BoxCollider", "Cube.fbx"},
        {"Plane", "MeshCollider", "New-Plane.fbx"},         {"Quad", "MeshCollider", "Quad.fbx"},
    };

    int MeshFilterSharedMesh(Component& filter) { return static_cast<MeshFilter&>(filter).GetSharedMesh().GetInstanceID(); }

    bool DynamicBatchingFromBuildSettings()
    {
        const BuildSettings* settings = GetBuildSettingsIfLoaded();
        return settings != nullptr && settings->enableDynamicBatching;
    }
}

GameObject* CreatePrimitive(int type)
{
    if (type < kPrimitiveTypeSphere || type > kPrimitiveTypeQuad)
        return nullptr;
    const PrimitiveRow& row = kPrimitives[type];
    GameObject* go = CreateGameObject(row.name, "MeshFilter", row.collider, "MeshRenderer", nullptr);
    if (go == nullptr)
        return nullptr;

    Mesh* mesh = GetDefaultResources().GetResource<Mesh>(row.mesh);
    if (MeshFilter* filter = go->QueryComponent<MeshFilter>())
        filter->SetSharedMeshFromObject(mesh);
    if (type == kPrimitiveTypeCapsule || type == kPrimitiveTypeCylinder)
    {
        if (CapsuleCollider* capsule = go->QueryComponent<CapsuleCollider>())
            capsule->SetHeight(2.0f);
    }
    else if (type != kPrimitiveTypeSphere)
    {
        // Box and mesh colliders fit themselves to the mesh they now find.
        if (Component* collider = go->FindComponentDerivedFrom(ClassID_Collider))
            ResetAndAwakeObject(*collider);
    }
    // Shaders, and so materials, are built through the graphics device; a process without
    // one (a tool) leaves the slot empty.
    MeshRenderer* renderer = go->QueryComponent<MeshRenderer>();
    if (renderer != nullptr && HasGfxDevice())
    {
        if (renderer->GetMaterialCount() < 1)
            renderer->SetMaterialCount(1);
        renderer->SetMaterial(Vireo::Material::GetDefaultDiffuseMaterial(), 0);
    }
    return go;
}

void InstallMeshHooks()
{
    SetMeshFilterSharedMeshFunction(&MeshFilterSharedMesh);
    InstallCollisionMeshHooks();
    SetDynamicBatchingQuery(&DynamicBatchingFromBuildSettings);
}
