/*
 * Keeps the reference to the mesh a game object shows and passes it to the MeshRenderer beside it.
 * The hand-over runs when the mesh is set, after loading and when a component is added, so filter
 * and renderer may arrive in either order.
 */
#include "Runtime/Filters/Mesh/MeshFilter.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TransferNameConversions.h"

namespace
{
    void OnDidAddComponentHandler(Object* receiver, int, MessageData&)
    {
        static_cast<MeshFilter*>(receiver)->AssignMeshToRenderer();
    }
}

IMPLEMENT_CLASS(MeshFilter)
IMPLEMENT_OBJECT_SERIALIZE(MeshFilter)

template<class TransferFunction>
void MeshFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mesh, "m_Mesh", 2048);
}

void MeshFilter::RegisterNameConversions()
{
    RegisterFieldRename("MeshFilter", "m_LodMesh", "m_Mesh");
    AllowTypeNameConversion("PPtr<LodMesh>", "PPtr<Mesh>");
}

void MeshFilter::InitializeClass()
{
    RegisterNameConversions();
    RegisterMessageTable(ClassID_MeshFilter, kOnDidAddComponent, &OnDidAddComponentHandler);
}

MeshFilter::MeshFilter(MemLabelId label) : Component(label) {}

MeshFilter::~MeshFilter() {}

void MeshFilter::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    AssignMeshToRenderer();
}

void MeshFilter::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    if (MeshRenderer* renderer = QueryComponent<MeshRenderer>())
        renderer->SetSharedMesh(m_Mesh);
}

void MeshFilter::SetSharedMeshFromObject(Mesh* mesh) { SetSharedMesh(PPtr<Mesh>(mesh)); }

Mesh* MeshFilter::GetInstantiatedMesh()
{
    Mesh* shared = m_Mesh;
    Mesh* instance = Mesh::InstantiateForFilter(shared, *this);
    // An unchanged pointer means that no new copy was made. A new one goes through SetSharedMesh
    // so that filter and renderer switch together.
    if (instance != shared)
        SetSharedMesh(PPtr<Mesh>(instance));
    return instance;
}

void MeshFilter::AssignMeshToRenderer()
{
    // Without a game object there are no sibling components to search.
    if (GetGameObjectPtr() == nullptr)
        return;
    MeshRenderer* renderer = QueryComponent<MeshRenderer>();
    // Leaves the renderer alone when it already has this mesh, as this can run again for each
    // component added.
    if (renderer != nullptr && renderer->GetSharedMesh() != m_Mesh)
        renderer->SetSharedMesh(m_Mesh);
}
