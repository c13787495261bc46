#pragma once

#include <vector>
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsReferences.h"
#include "Runtime/Utilities/IntrusiveList.h"

class Heightmap;

// What a terrain collider reads of a terrain asset: its heightmap and its trees. The terrain
// asset implements it; the physics layer reaches it through the resolver below.
struct TerrainTreeInstance
{
    Vector3f position;   // fractions of the terrain's size
    float widthScale;
    float heightScale;
    int prototypeIndex;
};

class TerrainPhysicsSource
{
public:
    virtual Heightmap& GetHeightmap() = 0;
    virtual int GetTreePrototypeCount() const = 0;
    // The instance ID of the prototype's prefab game object.
    virtual int GetTreePrototypePrefab(int index) const = 0;
    virtual int GetTreeInstanceCount() const = 0;
    virtual TerrainTreeInstance GetTreeInstance(int index) const = 0;
    // The game object of a collider joins the asset's users while the collider's shape uses
    // the heightmap, so that it hears of the asset's destruction before the heightfield goes.
    virtual void AddUser(int gameObjectInstanceID) = 0;
    virtual void RemoveUser(int gameObjectInstanceID) = 0;

protected:
    ~TerrainPhysicsSource() {}
};

typedef TerrainPhysicsSource* TerrainDataResolver(int instanceID);
void SetTerrainDataResolver(TerrainDataResolver* resolver);
TerrainPhysicsSource* ResolveTerrainData(int instanceID);

// The collision surface of a terrain: one kit heightfield shape over the asset's heightmap,
// and one upright static capsule per tree whose prefab has a capsule collider.
class TerrainCollider : public Collider
{
    REGISTER_DERIVED_CLASS(TerrainCollider, Collider)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit TerrainCollider(MemLabelId label);
    ~TerrainCollider() override;

    static void InitializeClass();
    static void CleanupClass() {}

    void Create(const Rigidbody* ignoreRigidbody) override;
    void ScaleChanged() override {}
    void Cleanup() override;
    void TransformChanged(int mask) override;
    void SetGlobalPoseFromTransform() override;

    void TerrainChanged(int flags);
    void SetTerrainData(const TerrainDataPPtr& data);
    const TerrainDataPPtr& GetTerrainData() const { return m_TerrainData; }
    void SetCreateTreeColliders(bool create);
    bool GetCreateTreeColliders() const { return m_CreateTreeColliders; }
    const std::vector<PhysicsKit::Shape*>& GetTreeShapes() const { return m_TreeShapes; }

    // Trees of one heightmap cell given colliders at most: the broad phase's cost grows with the
    // square of the capsules that overlap, and a terrain's trees may all stand in one place.
    enum { kMaxTreeCollidersPerCell = 16 };

    IntrusiveListNode<TerrainCollider> m_HeightmapNode;

private:
    void CreateTreeColliders(TerrainPhysicsSource& terrain);
    void ReleaseTreeColliders();

    TerrainDataPPtr m_TerrainData;
    bool m_CreateTreeColliders;
    // The asset whose users this collider's game object joined; valid while the collider is
    // linked into that asset's heightmap.
    TerrainPhysicsSource* m_User;
    std::vector<PhysicsKit::Shape*> m_TreeShapes;
};
