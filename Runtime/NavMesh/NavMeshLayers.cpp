/*
 * Keeps the table of navigation layers as a global manager: Reset fills in the defaults, Transfer
 * serializes the table, and GetLayerCost reads a cost with a bounds check. The first three layers
 * are built in and the rest belong to the user. Each layer's editType bits decide which of its
 * fields the type tree marks as not editable.
 */
#include "Runtime/NavMesh/NavMeshLayers.h"

#include <cstdio>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_CLASS(NavMeshLayers)
IMPLEMENT_OBJECT_SERIALIZE(NavMeshLayers)

namespace
{
    // Fields of a layer the editor may not change are marked as such in the type tree.
    const int kNotEditableMask = 0x10;
}

template<class TransferFunction>
void NavMeshLayerData::Transfer(TransferFunction& transfer)
{
    // A missing bit sets the mark: the default layer has only kEditCost, so its name is marked as
    // not editable and its cost is not.
    transfer.Transfer(name, "name", (editType & kEditName) ? 0 : kNotEditableMask);
    transfer.Transfer(cost, "cost", (editType & kEditCost) ? 0 : kNotEditableMask);
    transfer.TransferWithTypeString(editType, "editType", "int", kNotEditableMask | kHiddenFieldMask);
}

NavMeshLayers* GetNavMeshLayers()
{
    return static_cast<NavMeshLayers*>(GetManagerFromTable(ManagerContext::kNavMeshLayers));
}

NavMeshLayers::NavMeshLayers(MemLabelId label) : GlobalGameManager(label)
{
}

NavMeshLayers::~NavMeshLayers()
{
}

void NavMeshLayers::Reset()
{
    Super::Reset();
    m_Layers[0].name = "Default";
    m_Layers[0].cost = 1.0f;
    m_Layers[0].editType = NavMeshLayerData::kEditCost;
    m_Layers[1].name = "Not Walkable";
    m_Layers[1].cost = 1.0f;
    m_Layers[1].editType = 0;
    m_Layers[2].name = "Jump";
    m_Layers[2].cost = 2.0f;
    m_Layers[2].editType = NavMeshLayerData::kEditCost;
    // Layers 3 to 31 are the user's, so both bits are set (1 | 2 = 3), while no built-in layer
    // gets kEditName.
    for (int i = 3; i < kLayerCount; ++i)
    {
        m_Layers[i].cost = 1.0f;
        m_Layers[i].editType = NavMeshLayerData::kEditName | NavMeshLayerData::kEditCost;
    }
}

float NavMeshLayers::GetLayerCost(int index) const
{
    if (index < 0 || index >= kLayerCount)
    {
        ErrorString("Index out of bounds");
        return 0.0f;
    }
    return m_Layers[index].cost;
}

template<class TransferFunction>
void NavMeshLayers::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    char name[32];
    for (int i = 0; i < kLayerCount; ++i)
    {
        // The name is the key the layer is serialized under, so changing the text or the split at
        // 3 would change the data's layout. User layers count from zero again: index 3 is "User
        // Layer 0" and index 31 is "User Layer 28".
        if (i < 3)
            std::snprintf(name, sizeof(name), "Built-in Layer %d", i);
        else
            std::snprintf(name, sizeof(name), "User Layer %d", i - 3);
        transfer.Transfer(m_Layers[i], name);
    }
}
