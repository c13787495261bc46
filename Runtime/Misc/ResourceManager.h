#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/TransferFunctions/TransferBase.h"

// The assets a game loads by name: resource paths (stored lower case) to asset references,
// and for each such asset the assets it needs loaded with it. A global manager read from
// "mainData"; it keeps none of its assets alive.
class ResourceManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(ResourceManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    struct Dependency
    {
        DECLARE_SERIALIZE(ResourceManager_Dependency)
        PPtr<Object> m_Object;
        std::vector<PPtr<Object> > m_Dependencies;
    };
    // Equal paths keep their stored order.
    typedef std::multimap<std::string, PPtr<Object> > Container;
    typedef std::pair<Container::const_iterator, Container::const_iterator> range;
    typedef std::vector<Dependency> DependencyContainer;

    explicit ResourceManager(MemLabelId label);
    ~ResourceManager() override;

    bool GetSpecialClassFlag() const override { return true; }

    // The entries stored under path lower-cased (ASCII), in container order.
    range GetPathRange(const std::string& path) const;
    range GetAll() const;
    // Loads every asset recorded as a dependency of the asset, recursively; shared
    // dependencies and cycles are visited once.
    void PreloadDependencies(int instanceID);

    Container m_Container;
    // Sorted by the instance ID of m_Object after every read.
    DependencyContainer m_DependentAssets;

private:
    void PreloadDependencies(int instanceID, std::vector<int>& visited);
};

// The manager of manager-table slot 13; only once the global managers are loaded.
ResourceManager& GetResourceManager();
