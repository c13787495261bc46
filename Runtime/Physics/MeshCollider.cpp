/*
 * Turns a mesh asset into a kit collision shape and takes it down again. Create resolves the mesh,
 * picks the shared kit mesh or cooks a private one, links the collider into the mesh's user list
 * and passes on to CreateShapeFromMesh. The setters, loading and scale changes lead into Create,
 * while ReCreate keeps the kit mesh and replaces the shape around it. m_SharedMesh records who
 * owns the kit mesh, so it has to match the live shape until Cleanup has read it.
 */
#include "Runtime/Physics/MeshCollider.h"

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics/CollisionMesh.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // Triangles have no inside, so a body simulated by forces cannot carry them.
    const char* kConcaveOnDynamicBody =
        "A non-convex MeshCollider cannot be attached to a non-kinematic Rigidbody: make the collider convex or the "
        "Rigidbody kinematic.";

    void OnMeshDeleteHandler(Object* receiver, int, MessageData&)
    {
        static_cast<MeshCollider*>(receiver)->Cleanup();
    }
}

IMPLEMENT_CLASS(MeshCollider)
IMPLEMENT_OBJECT_SERIALIZE(MeshCollider)

void MeshCollider::InitializeClass()
{
    RegisterMessageTable(ClassID_MeshCollider, kOnDidModifyMeshDelete, &OnMeshDeleteHandler);
}

MeshCollider::MeshCollider(MemLabelId label)
    : Collider(label), m_MeshNode(this), m_SmoothSphereCollisions(false), m_Convex(false), m_SharedMesh(false),
      m_BuiltMesh(0)
{
}

MeshCollider::~MeshCollider()
{
    // Within a destructor a virtual call no longer reaches derived classes, and the base
    // destructor could not reach this override, so a private kit mesh has to be released here.
    MeshCollider::Cleanup();
}

template<class TransferFunction>
void MeshCollider::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_SmoothSphereCollisions, "m_SmoothSphereCollisions");
    transfer.Transfer(m_Convex, "m_Convex");
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
}

bool MeshCollider::IsActiveAndEnabled() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr && go->IsActive() && m_Enabled;
}

void MeshCollider::Reset()
{
    Super::Reset();
    GameObject* go = GetGameObjectPtr();
    Component* filter = go != nullptr ? go->FindComponentDerivedFrom(ClassID_MeshFilter) : nullptr;
    if (filter != nullptr && m_Mesh.instanceID == 0)
    {
        const int mesh = GetMeshFilterSharedMesh(*filter);
        if (mesh != m_Mesh.instanceID)
        {
            m_Mesh.instanceID = mesh;
            if (IsActiveAndEnabled())
                Create(nullptr);
        }
    }
    m_SmoothSphereCollisions = false;
    m_Convex = false;
}

void MeshCollider::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    if (m_Shape != nullptr)
    {
        // Loading writes the fields directly, past the setters, so the flags are compared with
        // what the live shape was built as.
        if (m_Convex != (m_Shape->GetType() == PhysicsKit::kShapeConvex))
            Create(nullptr);
        // The shape is tested again because the Create above may have ended without one.
        if (m_Shape != nullptr && ((m_Shape->GetMeshFlags() & PhysicsKit::kMeshSmoothSphereCollisions) != 0) != m_SmoothSphereCollisions)
            Create(nullptr);
        // Passing the collider's own m_Mesh is not a no-op: SetSharedMesh compares it with
        // m_BuiltMesh, the id last built, and so notices a reference that loading changed.
        SetSharedMesh(m_Mesh);
    }
    Super::AwakeAfterLoad(mode);
}

void MeshCollider::SetSharedMesh(const MeshPPtr& mesh)
{
    if (mesh.instanceID == m_BuiltMesh)
        return;
    m_Mesh = mesh;
    if (IsActiveAndEnabled())
        Create(nullptr);
}

void MeshCollider::SetConvex(bool convex)
{
    m_Convex = convex;
    if (IsActiveAndEnabled())
        Create(nullptr);
}

void MeshCollider::SetSmoothSphereCollisions(bool smooth)
{
    m_SmoothSphereCollisions = smooth;
    if (IsActiveAndEnabled())
        Create(nullptr);
}

void MeshCollider::Create(const Rigidbody* ignoreRigidbody)
{
    if (m_Shape != nullptr)
        Cleanup();
    CollisionMeshSource* mesh = ResolveCollisionMesh(m_Mesh.instanceID);
    if (mesh == nullptr)
    {
        // Zero records that nothing was built, so a later SetSharedMesh with the same nonzero id
        // tries again instead of returning early.
        m_BuiltMesh = 0;
        return;
    }
    m_BuiltMesh = m_Mesh.instanceID;
    if (mesh->GetVertexCount() == 0 || mesh->GetPrimitiveCount() == 0)
        return;
    Transform* t = QueryComponent<Transform>();
    Matrix4x4f scale;
    scale.SetIdentity();
    const TransformType kind = t != nullptr ? t->GetWorldScaleMatrix(scale) : kNoScaleTransform;
    void* kitMesh = nullptr;
    // A scale has to be baked into the vertices, and a dirty shared mesh cannot be used as it is;
    // both cases cook a mesh that this collider must release. A missing Transform counts as
    // unscaled.
    if (kind != kNoScaleTransform || mesh->IsSharedPhysicsMeshDirty())
    {
        m_SharedMesh = false;
        kitMesh = m_Convex ? static_cast<void*>(mesh->CookConvexMesh(scale, kind)) : static_cast<void*>(mesh->CookTriangleMesh(scale, kind));
    }
    else
    {
        m_SharedMesh = true;
        kitMesh = m_Convex ? static_cast<void*>(mesh->GetSharedConvexMesh()) : static_cast<void*>(mesh->GetSharedTriangleMesh());
    }
    if (kitMesh == nullptr)
        return;
    // Cleanup ran above only if there was a shape. An earlier build may have linked the node and
    // still produced no shape, so it is unlinked before it joins a list again.
    m_MeshNode.RemoveFromList();
    mesh->GetCollisionUsers().push_back(m_MeshNode);
    CreateShapeFromMesh(kitMesh, ignoreRigidbody);
}

void MeshCollider::CreateShapeFromMesh(void* kitMesh, const Rigidbody* ignoreRigidbody)
{
    PhysicsKit::ShapeDesc desc;
    // kitMesh is untyped and m_Convex alone decides the cast, so the flag must agree with the kind
    // of mesh passed in. ReCreate sets it for just that reason.
    if (m_Convex)
    {
        desc.type = PhysicsKit::kShapeConvex;
        desc.convexMesh = static_cast<PhysicsKit::ConvexMesh*>(kitMesh);
    }
    else
    {
        desc.type = PhysicsKit::kShapeMesh;
        desc.triangleMesh = static_cast<PhysicsKit::TriangleMesh*>(kitMesh);
    }
    desc.meshFlags = m_SmoothSphereCollisions ? PhysicsKit::kMeshSmoothSphereCollisions : 0;
    Rigidbody* body = FindAttachedRigidbody(ignoreRigidbody);
    if (!m_Convex && body != nullptr && !body->GetIsKinematic())
        ErrorStringWithInstanceID(kConcaveOnDynamicBody, GetInstanceID());
    else
        CreateShape(desc, ignoreRigidbody);
    // A private mesh no shape holds would be lost.
    if (m_Shape == nullptr && !m_SharedMesh)
        ReleasePrivateMesh(kitMesh, m_Convex);
}

void MeshCollider::ReleasePrivateMesh(void* kitMesh, bool convex)
{
    PhysicsKit::Sdk* sdk = GetPhysicsSDK();
    if (sdk == nullptr || kitMesh == nullptr)
        return;
    if (convex)
        sdk->ReleaseConvexMesh(*static_cast<PhysicsKit::ConvexMesh*>(kitMesh));
    else
        sdk->ReleaseTriangleMesh(*static_cast<PhysicsKit::TriangleMesh*>(kitMesh));
}

void MeshCollider::Cleanup()
{
    // Unlinking comes before the shape test, since a collider can be in the mesh's list without
    // having a shape.
    m_MeshNode.RemoveFromList();
    if (m_Shape == nullptr)
        return;
    // The kind is read from the shape, not from m_Convex: SetConvex changes the flag before the
    // old shape is gone, and the wrong kind would call the wrong release.
    const bool convex = m_Shape->GetType() == PhysicsKit::kShapeConvex;
    void* kitMesh = convex ? static_cast<void*>(m_Shape->GetConvexMesh()) : static_cast<void*>(m_Shape->GetTriangleMesh());
    // The base class drops the shape, so the kit mesh is fetched before this call and released
    // after it, when the shape no longer uses it.
    Collider::Cleanup();
    if (!m_SharedMesh)
        ReleasePrivateMesh(kitMesh, convex);
}

void MeshCollider::ReCreate()
{
    if (m_Shape == nullptr)
        return;
    const bool convex = m_Shape->GetType() == PhysicsKit::kShapeConvex;
    void* kitMesh = convex ? static_cast<void*>(m_Shape->GetConvexMesh()) : static_cast<void*>(m_Shape->GetTriangleMesh());
    // The base version is called by name: this class's Cleanup would unlink the node and release a
    // private kit mesh that is about to be used again.
    Collider::Cleanup();
    // The shape is rebuilt as the kind it was: the kit mesh is of that kind.
    const bool wanted = m_Convex;
    m_Convex = convex;
    CreateShapeFromMesh(kitMesh, nullptr);
    m_Convex = wanted;
}

void MeshCollider::ScaleChanged()
{
    if (IsActiveAndEnabled())
        Create(nullptr);
}

void MeshCollider::TransformChanged(int mask)
{
    // A collider whose earlier build gave no shape gets another attempt whenever its transform
    // changes, as the cause, such as a non-kinematic body, may be gone.
    if (m_Shape == nullptr)
    {
        if (IsActiveAndEnabled())
            Create(nullptr);
        return;
    }
    Collider::TransformChanged(mask);
}
