/*
 * Cooks vertex arrays into kit meshes and keeps mesh colliders in step with the meshes they use. A
 * cook copies the vertices through the scale matrix, has the kit write its cooked form into a
 * MemoryStream, and lets the SDK build the mesh from that same stream. Two function pointers, set
 * from outside, turn an instance ID into a mesh source and a mesh filter into an ID; until they
 * are set, the lookups give null and 0.
 */
#include "Runtime/Physics/CollisionMesh.h"

#include <vector>
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsManager.h"

namespace
{
    CollisionMeshResolver* gResolver = nullptr;
    MeshFilterSharedMeshFunction* gMeshFilterMesh = nullptr;
    // Bounds vertices and triangles alike, so the casts to UInt32 in the descriptors cannot lose
    // bits.
    const size_t kMaxCookedVertices = size_t(1) << 24;
}

CollisionMeshSource::~CollisionMeshSource()
{
    // Only unlinks, with no message: the derived mesh is already destroyed here, so
    // NotifyCollisionUsersOfDelete has to run earlier.
    while (!m_CollisionUsers.empty())
        m_CollisionUsers.begin()->m_MeshNode.RemoveFromList();
}

void CollisionMeshSource::NotifyCollisionUsersOfDelete()
{
    // Each user unlinks itself while it hears the message.
    while (!m_CollisionUsers.empty())
    {
        MeshCollider* collider = &*m_CollisionUsers.begin();
        MessageData data;
        collider->SendEngineMessage(kOnDidModifyMeshDelete, data);
        // Lets the loop end even when the message left the collider linked.
        collider->m_MeshNode.RemoveFromList();
    }
}

void SetCollisionMeshResolver(CollisionMeshResolver* resolver) { gResolver = resolver; }

CollisionMeshSource* ResolveCollisionMesh(int instanceID)
{
    return instanceID != 0 && gResolver != nullptr ? gResolver(instanceID) : nullptr;
}

void SetMeshFilterSharedMeshFunction(MeshFilterSharedMeshFunction* function) { gMeshFilterMesh = function; }

int GetMeshFilterSharedMesh(Component& meshFilter)
{
    return gMeshFilterMesh != nullptr ? gMeshFilterMesh(meshFilter) : 0;
}

namespace
{
    std::vector<Vector3f> Scaled(const Vector3f* vertices, size_t count, const Matrix4x4f& scale)
    {
        std::vector<Vector3f> out(count);
        for (size_t i = 0; i < count; ++i)
            out[i] = scale.MultiplyPoint3(vertices[i]);
        return out;
    }
}

PhysicsKit::ConvexMesh* CookKitConvexMesh(const Vector3f* vertices, size_t vertexCount, const Matrix4x4f& scale)
{
    PhysicsKit::Sdk* sdk = GetPhysicsSDK();
    if (sdk == nullptr || vertices == nullptr || vertexCount == 0 || vertexCount > kMaxCookedVertices)
        return nullptr;
    // The descriptor only points at these vertices, so they must live until cooking is done.
    const std::vector<Vector3f> points = Scaled(vertices, vertexCount, scale);
    PhysicsKit::ConvexMeshDesc desc;
    desc.numVertices = UInt32(points.size());
    desc.pointStrideBytes = sizeof(Vector3f);
    desc.points = points.data();
    MemoryStream stream(nullptr, 0);
    if (!PhysicsKit::CookConvexMesh(desc, stream))
        return nullptr;
    return sdk->CreateConvexMesh(stream);
}

PhysicsKit::TriangleMesh* CookKitTriangleMesh(const Vector3f* vertices, size_t vertexCount, const UInt32* indices,
                                              size_t indexCount, const Matrix4x4f& scale, bool flipWinding)
{
    PhysicsKit::Sdk* sdk = GetPhysicsSDK();
    if (sdk == nullptr || vertices == nullptr || indices == nullptr || vertexCount == 0 || indexCount < 3 ||
        vertexCount > kMaxCookedVertices || indexCount / 3 > kMaxCookedVertices)
        return nullptr;
    const std::vector<Vector3f> points = Scaled(vertices, vertexCount, scale);
    PhysicsKit::TriangleMeshDesc desc;
    desc.numVertices = UInt32(points.size());
    // Leftover indices are dropped: 8 indices give 2 triangles.
    desc.numTriangles = UInt32(indexCount / 3);
    desc.pointStrideBytes = sizeof(Vector3f);
    desc.triangleStrideBytes = 3 * sizeof(UInt32);
    desc.points = points.data();
    desc.triangles = indices;
    // The caller's indices stay untouched; a reversed winding is passed on as a flag.
    desc.flags = flipWinding ? PhysicsKit::kMeshFlipNormals : 0;
    MemoryStream stream(nullptr, 0);
    if (!PhysicsKit::CookTriangleMesh(desc, stream))
        return nullptr;
    return sdk->CreateTriangleMesh(stream);
}
