#pragma once

#include <cstddef>
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/IntrusiveList.h"

namespace PhysicsKit
{
class ConvexMesh;
class TriangleMesh;
}
class Component;
class MeshCollider;

// What a mesh collider uses of a mesh: its cooked kit meshes shared by every unscaled user, a
// private cook with a scale baked in, and its list of mesh colliders to tell when it goes away
// ("OnDidModifyMeshDelete"). The mesh implements it; the physics layer sits below meshes and
// reaches them only through the resolver below.
class CollisionMeshSource
{
public:
    virtual int GetVertexCount() const = 0;
    virtual int GetPrimitiveCount() const = 0;
    // The shared cooked data no longer matches the mesh's vertices.
    virtual bool IsSharedPhysicsMeshDirty() const = 0;
    // Cooked on first request, owned by the mesh; null when cooking fails.
    virtual PhysicsKit::ConvexMesh* GetSharedConvexMesh() = 0;
    virtual PhysicsKit::TriangleMesh* GetSharedTriangleMesh() = 0;
    // A private kit mesh with the scale matrix applied to the vertices (a mirroring kind flips
    // the triangles); the caller owns and releases it.
    virtual PhysicsKit::ConvexMesh* CookConvexMesh(const Matrix4x4f& scale, TransformType kind) = 0;
    virtual PhysicsKit::TriangleMesh* CookTriangleMesh(const Matrix4x4f& scale, TransformType kind) = 0;

    IntrusiveList<MeshCollider>& GetCollisionUsers() { return m_CollisionUsers; }
    // Every user hears "OnDidModifyMeshDelete"; the mesh calls this before its kit meshes go.
    void NotifyCollisionUsersOfDelete();

protected:
    virtual ~CollisionMeshSource();

private:
    IntrusiveList<MeshCollider> m_CollisionUsers;
};

// The mesh of an instance ID (null when it is none); installed by the layer that has meshes.
typedef CollisionMeshSource* CollisionMeshResolver(int instanceID);
void SetCollisionMeshResolver(CollisionMeshResolver* resolver);
CollisionMeshSource* ResolveCollisionMesh(int instanceID);

// The instance ID of a mesh filter's shared mesh.
typedef int MeshFilterSharedMeshFunction(Component& meshFilter);
void SetMeshFilterSharedMeshFunction(MeshFilterSharedMeshFunction* function);
int GetMeshFilterSharedMesh(Component& meshFilter);

// Cooking for mesh implementations: the vertices through the scale matrix into the kit's
// cooked form, through a MemoryStream, and back as a kit mesh. Null when the kit refuses.
PhysicsKit::ConvexMesh* CookKitConvexMesh(const Vector3f* vertices, size_t vertexCount, const Matrix4x4f& scale);
PhysicsKit::TriangleMesh* CookKitTriangleMesh(const Vector3f* vertices, size_t vertexCount, const UInt32* indices,
                                              size_t indexCount, const Matrix4x4f& scale, bool flipWinding);
