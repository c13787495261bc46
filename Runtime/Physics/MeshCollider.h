#pragma once

#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsReferences.h"
#include "Runtime/Utilities/IntrusiveList.h"

class CollisionMeshSource;

// A collision shape made from a mesh: its triangles as they are, or the convex hull of its
// vertices. Unscaled colliders share the mesh's cooked kit mesh; a scaled one cooks its own
// with the scale baked in and owns it.
class MeshCollider : public Collider
{
    REGISTER_DERIVED_CLASS(MeshCollider, Collider)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit MeshCollider(MemLabelId label);
    ~MeshCollider() override;

    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Create(const Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void ReCreate() override;
    void TransformChanged(int mask) override;

    void SetSharedMesh(const MeshPPtr& mesh);
    const MeshPPtr& GetSharedMesh() const { return m_Mesh; }
    bool GetConvex() const { return m_Convex; }
    void SetConvex(bool convex);
    bool GetSmoothSphereCollisions() const { return m_SmoothSphereCollisions; }
    void SetSmoothSphereCollisions(bool smooth);
    // The kit mesh in use is the mesh's shared one.
    bool UsesSharedMesh() const { return m_SharedMesh; }
    int GetBuiltMesh() const { return m_BuiltMesh; }

    IntrusiveListNode<MeshCollider> m_MeshNode;

private:
    void CreateShapeFromMesh(void* kitMesh, const Rigidbody* ignoreRigidbody);
    void ReleasePrivateMesh(void* kitMesh, bool convex);
    bool IsActiveAndEnabled() const;

    bool m_SmoothSphereCollisions;
    bool m_Convex;
    bool m_SharedMesh;
    MeshPPtr m_Mesh;
    int m_BuiltMesh;
};
