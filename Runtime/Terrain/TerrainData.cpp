/*
 * Ties the terrain asset into the engine: class start-up and shutdown, serialization, the steps
 * after loading, and the tree and user calls of TerrainPhysicsSource. After a threaded load,
 * AwakeAfterLoadThreaded has already computed the base map and preloaded the detail atlas, so
 * AwakeAfterLoad only uploads the base map; otherwise it recalculates the map itself if dirty.
 * Changes go out through NotifyUsers to the game objects that AddUser has put in m_Users.
 */
#include "Runtime/Terrain/TerrainData.h"

#include <cmath>
#include <vector>
#include "Runtime/BaseClasses/EngineClassList.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

IMPLEMENT_CLASS(TerrainData)
IMPLEMENT_OBJECT_SERIALIZE(TerrainData)

namespace
{
    TerrainPhysicsSource* ResolveTerrainDataForPhysics(int instanceID)
    {
        Object* object = PPtr<TerrainData>::FromInstanceID(instanceID).Get();
        // TerrainPhysicsSource is the second base of TerrainData, so its address differs from the
        // Object's: the cast has to pass through TerrainData for the pointer to be adjusted.
        return object != nullptr ? static_cast<TerrainData*>(object) : nullptr;
    }
}

// m_DetailDatabase is handed m_TreeDatabase, which the class declares ahead of it and which is
// therefore already constructed; keep the members in that order.
TerrainData::TerrainData(MemLabelId label)
    : NamedObject(label), m_SplatDatabase(*this), m_TreeDatabase(*this), m_DetailDatabase(*this, m_TreeDatabase)
{
}

TerrainData::~TerrainData()
{
    // The destructor's body runs before the members are destroyed, so a user told here can still
    // read the heightmap or call RemoveUser.
    NotifyUsers(kWillBeDestroyed);
    m_Users.clear();
}

void TerrainData::InitializeClass()
{
    CreateTerrainManager();
    SetTerrainDataResolver(&ResolveTerrainDataForPhysics);
    SplatDatabase::InitializeShaderProperties();
    DetailDatabase::InitializeShaderProperties();
    TreeDatabase::InitializeShaderProperties();
}

void TerrainData::CleanupClass()
{
    SetTerrainDataResolver(nullptr);
    DestroyTerrainManager();
}

void RegisterTerrainClasses()
{
    SetEngineClassCallbacks(ClassID_TerrainData, &TerrainData::RegisterClass, &TerrainData::InitializeClass, nullptr,
                            &TerrainData::CleanupClass);
}

template<class TransferFunction>
void TerrainData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SplatDatabase, "m_SplatDatabase", kHiddenFieldMask);
    transfer.Transfer(m_DetailDatabase, "m_DetailDatabase", kHiddenFieldMask);
    transfer.Transfer(m_Heightmap, "m_Heightmap", kHiddenFieldMask);
}

void TerrainData::NotifyUsers(int flags)
{
    // A user may leave the set while it is told (a collider releasing its shape).
    const std::vector<PPtr<GameObject> > users(m_Users.begin(), m_Users.end());
    for (const PPtr<GameObject>& user : users)
    {
        // The set holds references by id, so an entry can outlast its object. Such an entry is
        // skipped here but stays in m_Users until RemoveUser or the destructor takes it out.
        GameObject* go = Object::FindLoadedObject(user.GetInstanceID()) != nullptr ? user.Get() : nullptr;
        if (go == nullptr)
            continue;
        MessageData data;
        data.SetInt(flags);
        go->SendEngineMessage(kOnTerrainChanged, data);
    }
}

void TerrainData::RefuseUnusableHeightmapScale()
{
    Vector3f& scale = m_Heightmap.m_Scale;
    // A negative component passes. One bad component resets the other two as well: (2, 0, 2)
    // becomes (1, 1, 1), and a later call then finds nothing to refuse.
    const auto usable = [](float v) { return v != 0.0f && std::isfinite(v); };
    if (usable(scale.x) && usable(scale.y) && usable(scale.z))
        return;
    ErrorStringObject(FormatString("The terrain data '%s' has the heightmap scale (%g, %g, %g), which must have no zero or "
                                   "non-finite component; it is refused and (1, 1, 1) used.",
                                   GetName(), scale.x, scale.y, scale.z),
                      this);
    scale = Vector3f(1, 1, 1);
}

void TerrainData::AwakeAfterLoadThreaded()
{
    Super::AwakeAfterLoadThreaded();
    RefuseUnusableHeightmapScale();
    m_SplatDatabase.RecalculateBaseMap(false);
    m_DetailDatabase.SetDirty();
    m_DetailDatabase.PreloadAtlas();
}

void TerrainData::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Has to come before UpdatePhysics below, which would otherwise work with the unusable scale.
    RefuseUnusableHeightmapScale();
    m_SplatDatabase.CreateMissingAlphaTextures(mode);
    m_DetailDatabase.SetDirty();
    if (int(mode) & kDidLoadThreaded)
    {
        m_DetailDatabase.RefreshPrototypesIfDirty();
        m_TreeDatabase.RefreshPrototypes();
        NotifyUsers(kTreeInstances);
        m_Heightmap.UpdatePhysics();
        m_SplatDatabase.UploadBaseMap();
    }
    else
    {
        m_TreeDatabase.RefreshPrototypes();
        NotifyUsers(kTreeInstances);
        m_Heightmap.UpdatePhysics();
        m_SplatDatabase.RecalculateBaseMapIfDirty();
    }
}

int TerrainData::GetTreePrototypeCount() const
{
    return int(m_TreeDatabase.GetTreePrototypes().size());
}

int TerrainData::GetTreePrototypePrefab(int index) const
{
    const std::vector<TreePrototype>& prototypes = m_TreeDatabase.GetTreePrototypes();
    // An index outside the list gives 0 instead of reading past the end: with three prototypes,
    // both 3 and -1 give 0.
    return index >= 0 && size_t(index) < prototypes.size() ? prototypes[size_t(index)].prefab.GetInstanceID() : 0;
}

int TerrainData::GetTreeInstanceCount() const
{
    return int(m_TreeDatabase.GetInstances().size());
}

TerrainTreeInstance TerrainData::GetTreeInstance(int index) const
{
    // Unlike the prototype query, this one has no range check: index must lie between 0 and
    // GetTreeInstanceCount() - 1.
    const TreeInstance& tree = m_TreeDatabase.GetInstances()[size_t(index)];
    TerrainTreeInstance out;
    out.position = tree.position;
    out.widthScale = tree.widthScale;
    out.heightScale = tree.heightScale;
    out.prototypeIndex = tree.index;
    return out;
}

void TerrainData::AddUser(int gameObjectInstanceID)
{
    // A game object added twice has a single entry, so it is told once per change and one
    // RemoveUser takes it out.
    m_Users.insert(PPtr<GameObject>::FromInstanceID(gameObjectInstanceID));
}

void TerrainData::RemoveUser(int gameObjectInstanceID)
{
    m_Users.erase(PPtr<GameObject>::FromInstanceID(gameObjectInstanceID));
}
