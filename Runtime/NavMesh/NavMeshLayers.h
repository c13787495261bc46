#pragma once

#include <string>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/SerializeTypes.h"

// One navigation layer: its name, traversal cost and which of the two may be edited.
struct NavMeshLayerData
{
    std::string name;
    float cost = 1.0f;
    SInt32 editType = 3;

    enum { kEditName = 1, kEditCost = 2 };
    static const char* GetTypeString() { return "NavMeshLayerData"; }
    static constexpr bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Names and costs of the 32 navigation layers; a polygon's area is a layer index.
class NavMeshLayers : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(NavMeshLayers, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum { kLayerCount = 32 };
    explicit NavMeshLayers(MemLabelId label);
    ~NavMeshLayers() override;

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode) override {}

    // "Index out of bounds" and 0 outside 0..31.
    float GetLayerCost(int index) const;
    const NavMeshLayerData& GetLayer(int index) const { return m_Layers[index]; }
    NavMeshLayerData& GetLayer(int index) { return m_Layers[index]; }

private:
    NavMeshLayerData m_Layers[kLayerCount];
};

// The manager in slot 16; null before the global managers load.
NavMeshLayers* GetNavMeshLayers();
