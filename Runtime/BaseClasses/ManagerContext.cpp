/*
 * Keeps two pieces of process-wide state behind free functions: a fixed table of manager pointers
 * with their class IDs, indexed by slot, and one heap-allocated cursor record. The table stores
 * plain pointers and never deletes a manager. The record lives from the first SetDefaultCursor
 * until CleanupCursor.
 */
#include "Runtime/BaseClasses/ManagerContext.h"

#include "Runtime/BaseClasses/BaseObject.h"

namespace
{
    // The index is the slot, so the order must match ManagerContext::Slot: entry 5, "MonoManager",
    // belongs to kMonoManager = 5. A name left out would shift the later ones without a compile
    // error.
    const char* const kManagerClassNames[ManagerContext::kManagerCount] = {
        "PlayerSettings", "InputManager", "TagManager", "AudioManager", "ScriptMapper",
        "MonoManager", "GraphicsSettings", "TimeManager", "AnimationManager",
        "DelayedCallManager", "PhysicsManager", "BuildSettings", "QualitySettings",
        "ResourceManager", "NetworkManager", "MasterServerInterface", "NavMeshLayers",
        "SceneSettings", "RenderSettings", "HaloManager", "LightmapSettings", "NavMeshSettings"};

    // Zero-initialised before any code runs: every slot starts null.
    ManagerTable gManagerTable;
    CursorRecord* gCursorRecord = nullptr;

    bool IsValidSlot(int slot)
    {
        return slot >= 0 && slot < ManagerContext::kManagerCount;
    }
}

GameManager* GetManagerFromTable(int slot)
{
    return IsValidSlot(slot) ? gManagerTable.m_Managers[slot] : nullptr;
}

GameManager* GetManagerPtrFromTable(int slot)
{
    return GetManagerFromTable(slot);
}

void SetManagerInTable(int slot, GameManager* manager)
{
    if (IsValidSlot(slot))
        gManagerTable.m_Managers[slot] = manager;
}

ManagerTable& GetManagerTable()
{
    return gManagerTable;
}

const char* GetManagerClassName(int slot)
{
    return IsValidSlot(slot) ? kManagerClassNames[slot] : nullptr;
}

void InitManagerTableClassIDs()
{
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
        gManagerTable.m_ManagerClassIDs[slot] = -1;
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
        gManagerTable.m_ManagerClassIDs[slot] = Object::StringToClassID(kManagerClassNames[slot]);
}

bool IsPlayMode()
{
    return true;
}

void SetDefaultCursor(Object* texture, float hotspotX, float hotspotY)
{
    if (gCursorRecord == nullptr)
        gCursorRecord = new CursorRecord();
    if (texture == nullptr)
        return;
    // Keeps the texture's instance ID rather than its pointer, so the record does not dangle when
    // the texture is destroyed.
    const CursorInfo info = {0, texture->GetInstanceID(), hotspotX, hotspotY};
    gCursorRecord->current = info;
    gCursorRecord->defaultCursor = info;
    gCursorRecord->usingDefaultCursor = true;
}

void CleanupCursor()
{
    delete gCursorRecord;
    gCursorRecord = nullptr;
}

const CursorRecord* GetCursorRecord()
{
    return gCursorRecord;
}
