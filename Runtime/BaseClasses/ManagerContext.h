#pragma once

#include <map>
#include "Runtime/BaseClasses/ClassIDs.h"

class GameManager;
class Object;

// Where the engine finds its settings and service singletons: one slot per manager kind.
namespace ManagerContext
{
    enum Slot
    {
        kPlayerSettings = 0,
        kInputManager = 1,
        kTagManager = 2,
        kAudioManager = 3,
        kScriptMapper = 4,
        kMonoManager = 5,
        kGraphicsSettings = 6,
        kTimeManager = 7,
        kAnimationManager = 8,
        kDelayedCallManager = 9,
        kPhysicsManager = 10,
        kBuildSettings = 11,
        kQualitySettings = 12,
        kResourceManager = 13,
        kNetworkManager = 14,
        kMasterServerInterface = 15,
        kNavMeshLayers = 16,
        // Global slots hold managers of the whole process, level slots those of the level.
        kGlobalManagerCount = 17,
        kSceneSettings = 17,
        kRenderSettings = 18,
        kHaloManager = 19,
        kLightmapSettings = 20,
        kNavMeshSettings = 21,
        kManagerCount = 22
    };
}

struct ManagerTable
{
    GameManager* m_Managers[ManagerContext::kManagerCount];
    // -1 for a slot whose class is not registered.
    int m_ManagerClassIDs[ManagerContext::kManagerCount];
};

// Written only on the main thread; reads take no lock. A slot outside 0 to 21 reads as null
// and is never written.
GameManager* GetManagerFromTable(int slot);
GameManager* GetManagerPtrFromTable(int slot);
void SetManagerInTable(int slot, GameManager* manager);
ManagerTable& GetManagerTable();
// The class name that belongs to a slot, or null outside the table.
const char* GetManagerClassName(int slot);
// Sets all class IDs to -1, then looks each slot's class name up in order.
void InitManagerTableClassIDs();

// The engine runs only as a player.
bool IsPlayMode();

struct CursorInfo
{
    int mode;
    int textureInstanceID;
    float hotspotX;
    float hotspotY;
};

struct CursorRecord
{
    CursorInfo current;
    CursorInfo defaultCursor;
    bool usingDefaultCursor;
    // Reserved for further cursors; nothing fills it in this system.
    std::map<int, CursorInfo> cursors;
};

// Creates the record when missing; a null texture changes nothing more.
void SetDefaultCursor(Object* texture, float hotspotX, float hotspotY);
void CleanupCursor();
// Null until SetDefaultCursor first runs.
const CursorRecord* GetCursorRecord();
