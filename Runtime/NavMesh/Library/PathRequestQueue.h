/*
 * Declares the slot record and the queue that owns the slots, their path buffers and the query
 * engine. Clear has to run before the first Init, because Init starts with Purge, which frees
 * whatever the pointers hold.
 */
#pragma once

#include "Runtime/NavMesh/Library/NavMeshQueryEngine.h"

struct PathRequest
{
    uint32_t handle;
    float startPos[3];
    float endPos[3];
    NavPolyRef startRef;
    NavPolyRef endRef;
    NavPolyRef* path;
    int pathCount;
    NavStatus status;
    int keepAlive;
    // Tile set stamp read when the search started; 0 if there was no tile set or ForgetStamp
    // cleared it.
    uint32_t stamp;
    NavMeshQueryFilter filter;
};

// Runs the path searches of a crowd one after another over several steps, within an iteration
// budget per step.
class PathRequestQueue
{
public:
    enum { kSlotCount = 8 };

    void Clear();
    void Purge();
    bool Init(int maxPathSize, int maxSearchNodes, const NavTileSet* tileSet);
    uint32_t Submit(NavPolyRef startRef, NavPolyRef endRef, const float* startPos, const float* endPos, const NavMeshQueryFilter& filter);
    void Update(int maxIterations);
    NavStatus Poll(uint32_t handle) const;
    NavStatus Take(uint32_t handle, NavPolyRef* path, int maxPath, int* count, uint32_t* stamp);
    void ForgetStamp(uint32_t handle);
    const NavMeshQueryEngine* GetQuery() const { return m_Query; }

private:
    PathRequest m_Slots[kSlotCount];
    uint32_t m_NextHandle;
    int m_MaxPathSize;
    int m_Head;
    NavMeshQueryEngine* m_Query;
};
