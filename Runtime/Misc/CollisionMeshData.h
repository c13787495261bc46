#pragma once

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Physics/CollisionMesh.h"
#include "Runtime/Utilities/dynamic_array.h"

class MemoryStream;

// A mesh's cooked collision data: at most one kit triangle mesh and one kit convex mesh made
// from its positions and triangles, shared by every mesh collider using the mesh unscaled.
// Between a cook on the loading thread and the mesh's awake a slot holds the cooked bytes.
// Once the mesh's geometry changes under a cached kit mesh the record is stale for good:
// colliders then cook privately.
class CollisionMeshData : public MeshCollisionData, public CollisionMeshSource
{
public:
    explicit CollisionMeshData(Mesh& mesh);
    ~CollisionMeshData() override;
    CollisionMeshData(const CollisionMeshData&) = delete;
    CollisionMeshData& operator=(const CollisionMeshData&) = delete;

    // The mesh's source (its record made on first use); null for none or another class.
    static CollisionMeshSource* Resolve(int instanceID);

    void CookThreaded() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void VertexDataHasChanged() override;
    void Cleanup() override;

    int GetVertexCount() const override;
    int GetPrimitiveCount() const override;
    bool IsSharedPhysicsMeshDirty() const override { return m_Stale != 0; }
    PhysicsKit::ConvexMesh* GetSharedConvexMesh() override;
    PhysicsKit::TriangleMesh* GetSharedTriangleMesh() override;
    PhysicsKit::ConvexMesh* CookConvexMesh(const Matrix4x4f& scale, TransformType kind) override;
    PhysicsKit::TriangleMesh* CookTriangleMesh(const Matrix4x4f& scale, TransformType kind) override;

    bool HoldsCookedStreams() const { return m_ConvexStream != nullptr || m_TriangleStream != nullptr; }
    PhysicsKit::ConvexMesh* GetCachedConvexMesh() const { return m_Convex; }
    PhysicsKit::TriangleMesh* GetCachedTriangleMesh() const { return m_Triangle; }

private:
    Mesh& m_Mesh;
    PhysicsKit::ConvexMesh* m_Convex;
    PhysicsKit::TriangleMesh* m_Triangle;
    MemoryStream* m_ConvexStream;
    MemoryStream* m_TriangleStream;
    UInt8 m_Stale;
};

// The collision geometry of a mesh: its positions welded (exactly equal ones merged, first
// occurrences kept in order) and every triangle of its list and strip submeshes (degenerate
// strip triangles left out), rewritten to the welded positions; remap maps each vertex to its
// welded one. False, with a report for a mesh whose vertex data is gone or that holds a
// submesh of another kind, or an index past its vertices.
bool ExtractCollisionData(Mesh& mesh, dynamic_array<Vector3f>& positions, dynamic_array<UInt16>& triangles,
                          dynamic_array<int>& remap);
// The mesh's collision geometry in the kit's cooked form: the scale matrix's rotation and
// scale applied to the positions when the scaling kind is not plain; a mirroring kind flips
// the triangles; a convex cook passes only the points.
bool CookMeshIntoStream(Mesh& mesh, bool convex, const Matrix4x4f& scale, TransformType kind, MemoryStream& stream);
// A new kit mesh the caller owns (a ConvexMesh or a TriangleMesh by the flag); null when
// cooking or the kit failed.
void* CreateNxMeshFromMesh(Mesh& mesh, bool convex, const Matrix4x4f& scale, TransformType kind);

// Meshes make their collision data and mesh colliders find their meshes through these.
void InstallCollisionMeshHooks();
void RemoveCollisionMeshHooks();
