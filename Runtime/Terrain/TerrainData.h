#pragma once

#include <set>
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Physics/Heightmap.h"
#include "Runtime/Physics/TerrainCollider.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TreeDatabase.h"

namespace Vireo { class GameObject; }
using Vireo::GameObject;

// The terrain asset: its splat layers and base map, its trees, its detail objects and its
// heightmap, whose physics side feeds the terrain colliders.
class TerrainData : public NamedObject, public TerrainPhysicsSource
{
    REGISTER_DERIVED_CLASS(TerrainData, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    // TerrainChangedFlags sent to the users.
    enum
    {
        kTreeInstances = 8,
        kWillBeDestroyed = 256
    };

    explicit TerrainData(MemLabelId label);
    ~TerrainData() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeAfterLoadThreaded() override;

    static void InitializeClass();
    static void CleanupClass();

    // "OnTerrainChanged" with the flags to every user game object that still exists.
    void NotifyUsers(int flags);
    const std::set<PPtr<GameObject> >& GetUsers() const { return m_Users; }

    SplatDatabase& GetSplatDatabase() { return m_SplatDatabase; }
    TreeDatabase& GetTreeDatabase() { return m_TreeDatabase; }
    DetailDatabase& GetDetailDatabase() { return m_DetailDatabase; }

    // TerrainPhysicsSource
    Heightmap& GetHeightmap() override { return m_Heightmap; }
    const Heightmap& GetHeightmap() const { return m_Heightmap; }
    int GetTreePrototypeCount() const override;
    int GetTreePrototypePrefab(int index) const override;
    int GetTreeInstanceCount() const override;
    TerrainTreeInstance GetTreeInstance(int index) const override;
    void AddUser(int gameObjectInstanceID) override;
    void RemoveUser(int gameObjectInstanceID) override;

private:
    // A heightmap scale with a zero or non-finite component is refused, reported with the
    // asset's name, and (1, 1, 1) used: every size derived from it would divide by zero.
    void RefuseUnusableHeightmapScale();

    SplatDatabase m_SplatDatabase;
    TreeDatabase m_TreeDatabase;
    DetailDatabase m_DetailDatabase;
    Heightmap m_Heightmap;
    std::set<PPtr<GameObject> > m_Users;
};

// Class 156's start-up row: the class, the terrain manager and the colliders' resolver.
void RegisterTerrainClasses();
