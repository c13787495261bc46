/*
 * Declares the state and the interface for stepping a crowd of navigation agents over one shared
 * tile set. Each member carries its own corridor, nearby contacts, next corners and several
 * velocities, while link traversals sit in a separate array reached by the member's index. A
 * requested move is held as a MoveOrder, which names its member by index, so an order's place in
 * its array says nothing about whose it is. Members, traversals and orders are plain structs in
 * arrays that the simulation points to.
 */
#pragma once

#include "Runtime/NavMesh/Library/CrowdGrid.h"
#include "Runtime/NavMesh/Library/NavCorridor.h"
#include "Runtime/NavMesh/Library/PathRequestQueue.h"
#include "Runtime/NavMesh/Library/VelocitySampler.h"

// One bit for each feature, so values are combined with OR: 0x01 and 0x40 together give 0x41. The
// result has to fit the eight bits of CrowdMemberParams::updateFlags, which leaves only 0x80 free.
enum CrowdUpdateFlags
{
    kCrowdAnticipateTurns = 0x01,
    kCrowdObstacleAvoidance = 0x02,
    kCrowdSeparation = 0x04,
    kCrowdOptimizeVisibility = 0x08,
    kCrowdOptimizeTopology = 0x10,
    kCrowdAutoTraverseOffMeshLink = 0x20,
    kCrowdAutoBraking = 0x40
};

// Stored in the single byte CrowdMember::state. Idle is zero, so a zero-filled member reads as
// idle.
enum CrowdMemberState
{
    kCrowdStateIdle = 0,
    kCrowdStateWalking = 1,
    kCrowdStateOffMeshLink = 2,
    kCrowdStateWaitingForLink = 3
};

struct CrowdMemberParams
{
    float radius;
    float height;
    float maxAcceleration;
    float maxSpeed;
    int32_t importance;
    uint8_t updateFlags;
    uint8_t avoidancePreset;
    uint32_t walkableMask;
};

struct CrowdContact
{
    int32_t index;
    float key;
};

// The corridor holds a pointer to a heap array that it frees itself, so a byte copy of a member
// shares that array, and only one of the two copies may release it. NavCorridor::Init frees the
// old pointer first, so a new member's corridor must be cleared before its first Init.
struct CrowdMember
{
    enum { kMaxContacts = 8, kMaxCorners = 4 };

    NavCorridor corridor;
    NavWallCache walls;
    CrowdMemberParams params;
    CrowdContact contacts[kMaxContacts];
    int32_t contactCount;
    // The three corner arrays run in parallel and match the outputs of
    // NavCorridor::CollectCorners, with cornerCount giving how many entries are filled.
    NavPolyRef cornerPolys[kMaxCorners];
    // Three floats for each corner, so corner 2 starts at element 6 of the 12.
    float cornerVerts[kMaxCorners * 3];
    uint8_t cornerFlags[kMaxCorners];
    int32_t cornerCount;
    float position[3];
    float displacement[3];
    float desiredVelocity[3];
    float velocity[3];
    float plannedVelocity[3];
    float frameVelocity[3];
    float topologyTimer;
    float desiredSpeed;
    uint8_t state;
    uint8_t active;
    uint8_t stopped;
    uint8_t braking;
    uint8_t movePending;
};

struct LinkTraversal
{
    float entryPosition[3];
    float linkStart[3];
    float linkEnd[3];
    NavPolyRef linkPoly;
    float elapsed;
    float length;
};

// kFailed is zero, so the zeroed order that FindOrAddMoveOrder hands out reads as failed until its
// state is set.
struct MoveOrder
{
    enum { kFailed = 0, kDone = 1, kPathNeeded = 2, kWaitingForQueue = 3, kShiftOnly = 4, kMaxTempPath = 32 };

    uint8_t state;
    int32_t memberIndex;
    NavPolyRef targetPoly;
    float targetPoint[3];
    uint32_t requestHandle;
    // The shift destination is kept beside targetPoly and targetPoint, so an order can hold both
    // at once.
    NavPolyRef shiftPoly;
    float shiftPoint[3];
    NavPolyRef tempPath[kMaxTempPath];
    int32_t tempPathCount;
};

struct CrowdObstacle
{
    float position[3];
    float velocity[3];
    float radius;
    float height;
};

struct CrowdDebugRequest
{
    int32_t memberIndex;
    VelocitySampleLog* log;
};

// The profiling context the step reports its phases to.
class dtContext
{
public:
    virtual ~dtContext() {}
    virtual void ResetLog() {}
    virtual void Log(const char*) {}
    virtual void ResetTimers() {}
    virtual void StartTimer(int label) = 0;
    virtual void StopTimer(int label) = 0;
    virtual int GetAccumulatedTime(int label) const = 0;
    // Reports the flag and nothing more; StartTimer and StopTimer are pure virtual, so this class
    // does not apply the flag to them.
    bool TimersEnabled() const { return timersEnabled != 0; }

    uint8_t logEnabled = 1;
    uint8_t timersEnabled = 1;
};

// Moves every navigation agent of a level together over one tile set.
class CrowdSimulation
{
public:
    // kMaxPresets sizes the inline m_Presets array, so its slots run from 0 to 7.
    enum { kPathBufferSize = 256, kMaxPresets = 8 };

    CrowdSimulation();
    ~CrowdSimulation();

    bool Init(int initialCapacity, float maxAgentRadius, const NavTileSet* tileSet, int maxQueueIterations);
    void Purge();
    bool Grow(int newCapacity);

    int AddMember(const float* position, const CrowdMemberParams& params);
    void RemoveMember(int index);
    void SetMemberParams(int index, const CrowdMemberParams& params);
    void SetAreaCosts(int index, const float* costs, int count);
    void SetMemberPosition(int index, const float* position);
    bool RequestMove(int index, NavPolyRef targetPoly, const float* targetPoint);
    bool ShiftMoveTarget(int index, NavPolyRef shiftPoly, const float* shiftPoint);
    void SetMemberPath(int index, const float* pathStart, const float* target, const NavPolyRef* polys, int count, bool partial);
    void ResetMemberPath(int index);
    void StopMember(int index);
    void ResumeMember(int index);
    void MarkPathStale(int index);
    void FinishLinkTraversal(int index);

    CrowdMember* GetMember(int index);
    const CrowdMember* GetMember(int index) const;
    const NavMeshQueryFilter* GetMemberFilter(const CrowdMember* member) const;
    int GetActiveMembers(CrowdMember** out, int max);
    void SetAvoidancePreset(int slot, const VelocitySamplerParams& params);
    const VelocitySamplerParams* GetAvoidancePreset(int slot) const;
    float GetRemainingDistance(int index) const;

    void Update(float dt, CrowdDebugRequest* debug, dtContext* profiler);

    int GetCapacity() const { return m_Capacity; }
    const float* GetExtents() const { return m_Extents; }
    NavMeshQueryEngine* GetQuery() const { return m_Query; }
    int GetSampleCount() const { return m_SampleCount; }
    int GetMoveOrderCount() const { return m_MoveOrderCount; }
    // Takes an order index below GetMoveOrderCount, not a member index, and does no range check.
    const MoveOrder* GetMoveOrder(int i) const { return &m_MoveOrders[i]; }
    // Null means the index is out of range. A non-null result does not show that the member is
    // active or on a link.
    const LinkTraversal* GetTraversal(int index) const { return ValidIndex(index) ? &m_Traversals[index] : nullptr; }
    CrowdGrid* GetGrid() const { return m_Grid; }

private:
    // Tests the range only, not whether the slot is in use: with a capacity of 4, index 3 passes
    // and index 4 fails.
    bool ValidIndex(int index) const { return index >= 0 && index < m_Capacity; }
    void UpdateMoveOrders();
    void UpdateTopologyOptimisation(CrowdMember** members, int n, float dt);
    void FindContacts(CrowdMember* member, int n);
    void CheckPathValidity(CrowdMember* member);
    bool PassesMemberFilter(const CrowdMember* member, NavPolyRef ref) const;
    // The member's pending move order, or null.
    MoveOrder* FindMoveOrder(int index);
    // The member's move order, or a zeroed new one (added true); null when every order is taken.
    MoveOrder* FindOrAddMoveOrder(int index, bool& added);
    // Pointer subtraction counts whole elements, so m_Members + 5 gives 5. The pointer must lie
    // within the current m_Members array; a copy of a member gives a meaningless slot.
    int SlotOf(const CrowdMember* member) const { return (int)(member - m_Members); }

    int m_Capacity;
    int m_MaxQueueIterations;
    CrowdMember* m_Members;
    CrowdMember** m_ActiveList;
    LinkTraversal* m_Traversals;
    NavMeshQueryFilter* m_Filters;
    PathRequestQueue m_RequestQueue;
    VelocitySamplerParams m_Presets[kMaxPresets];
    VelocitySampler* m_Sampler;
    CrowdGrid* m_Grid;
    NavPolyRef* m_PathBuffer;
    int m_ObstacleCapacity;
    int m_ObstacleCount;
    uint8_t* m_ObstacleActive;
    CrowdObstacle* m_Obstacles;
    float m_Extents[3];
    int m_SampleCount;
    MoveOrder* m_MoveOrders;
    int m_MoveOrderCount;
    NavMeshQueryEngine* m_Query;
};
