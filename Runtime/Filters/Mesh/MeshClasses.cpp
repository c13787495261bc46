#include "Runtime/Filters/Mesh/MeshClasses.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/EngineClassList.h"
#include "Runtime/Filters/Mesh/Mesh.h"

void RegisterMeshClasses()
{
    SetEngineClassCallbacks(ClassID_Mesh, &Mesh::RegisterClass, &Mesh::InitializeClass, nullptr, &Mesh::CleanupClass);
}
