/*
 * Finds assets by resource path and loads what an asset depends on. Reading fills a multimap of
 * paths and a vector of dependency records, then sorts the records by instance ID.
 * PreloadDependencies relies on that order for its binary searches as it walks from record to
 * record.
 */
#include "Runtime/Misc/ResourceManager.h"

#include <algorithm>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/MultimapTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

IMPLEMENT_CLASS(ResourceManager)
IMPLEMENT_OBJECT_SERIALIZE(ResourceManager)

namespace
{
    // Only the bytes A to Z change, so "UI/Icon" becomes "ui/icon" while bytes of non-ASCII
    // letters stay as they are.
    std::string ToLowerCopy(const std::string& text)
    {
        std::string lower(text);
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        return lower;
    }

    bool DependencyLess(const ResourceManager::Dependency& a, const ResourceManager::Dependency& b)
    {
        // The sort after reading and the search while preloading must share this order, or records
        // would be missed.
        return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID();
    }
}

template<class TransferFunction>
void ResourceManager::Dependency::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Object);
    TRANSFER(m_Dependencies);
}

ResourceManager::ResourceManager(MemLabelId label) : GlobalGameManager(label)
{
}

ResourceManager::~ResourceManager()
{
}

template<class TransferFunction>
void ResourceManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Container);
    TRANSFER(m_DependentAssets);
    if (transfer.IsReading())
        std::sort(m_DependentAssets.begin(), m_DependentAssets.end(), DependencyLess);
}

ResourceManager::range ResourceManager::GetPathRange(const std::string& path) const
{
    return m_Container.equal_range(ToLowerCopy(path));
}

ResourceManager::range ResourceManager::GetAll() const
{
    return range(m_Container.begin(), m_Container.end());
}

void ResourceManager::PreloadDependencies(int instanceID)
{
    std::vector<int> visited;
    PreloadDependencies(instanceID, visited);
}

void ResourceManager::PreloadDependencies(int instanceID, std::vector<int>& visited)
{
    // visited is kept sorted, so this position serves both as the test and as the insertion point
    // below.
    std::vector<int>::iterator seen = std::lower_bound(visited.begin(), visited.end(), instanceID);
    if (seen != visited.end() && *seen == instanceID)
        return;

    Dependency key;
    key.m_Object.SetInstanceID(instanceID);
    DependencyContainer::const_iterator found =
        std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), key, DependencyLess);
    // An asset without a record has nothing to follow and is not added to visited.
    if (found == m_DependentAssets.end() || found->m_Object.GetInstanceID() != instanceID)
        return;
    // Marked before its dependencies are walked: with A needing B and B needing A, the second
    // visit to A returns at once.
    visited.insert(seen, instanceID);

    // Indexed, not iterated: the loads below run arbitrary awake code.
    const size_t record = size_t(found - m_DependentAssets.begin());
    for (size_t i = 0; i < m_DependentAssets[record].m_Dependencies.size(); ++i)
    {
        // Copied, so the reference stays usable if loading it changes the records.
        const PPtr<Object> dependency = m_DependentAssets[record].m_Dependencies[i];
        // Loads the asset when needed; one that cannot be loaded is still followed by ID.
        dependency.Get();
        PreloadDependencies(dependency.GetInstanceID(), visited);
    }
}

ResourceManager& GetResourceManager()
{
    return *static_cast<ResourceManager*>(GetManagerFromTable(ManagerContext::kResourceManager));
}
