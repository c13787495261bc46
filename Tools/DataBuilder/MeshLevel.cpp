/*
 * Adds one drawable object to a level by making a mesh in the shared assets file and a game object
 * with its filter and renderer in the level file, then linking them. The filter's mesh reference
 * crosses files, which works because the builder's files share their object locations.
 */
#include "Tools/DataBuilder/MeshLevel.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Tools/DataBuilder/DataFolderBuilder.h"
#include "Tools/DataBuilder/PrimitiveMeshes.h"

bool AddMeshObjectLevel(DataFolderBuilder& builder, int levelIndex)
{
    SerializedFileWriter& level = builder.GetLevelFile(levelIndex);
    SerializedFileWriter& shared = builder.GetSharedAssetsFile(levelIndex);
    Mesh* mesh = builder.CreateObject<Mesh>(shared);
    GameObject* go = builder.CreateGameObject(level, "Mesh Object");
    MeshFilter* filter = builder.CreateObject<MeshFilter>(level);
    MeshRenderer* renderer = builder.CreateObject<MeshRenderer>(level);
    // Tested together before anything is linked; on failure the objects that were made remain in
    // their files and with the builder.
    if (mesh == nullptr || go == nullptr || filter == nullptr || renderer == nullptr)
        return false;
    mesh->SetName("Level Cube");
    BuildPrimitiveMesh(*mesh, kPrimitiveCube);
    // Stored active; the components join after, so nothing wakes in the builder.
    go->Activate();
    go->AttachComponentQuiet(*filter);
    go->AttachComponentQuiet(*renderer);
    filter->SetSharedMeshFromObject(mesh);
    return true;
}
